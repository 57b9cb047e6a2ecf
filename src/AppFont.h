#pragma once

// Makes the interface font family "汉仪旗黑-55S" available: the shipped
// res/HYQiHei-55S.otf when present, else a free CJK font stands in for it.
void registerApplicationFont();
