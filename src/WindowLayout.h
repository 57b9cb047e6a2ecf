#pragma once

// The two main-window layout families.
enum class WindowLayout {
    Layout1920, // primary screens up to 2048 pixels wide
    Layout2k, // wider screens
};

// Chosen once at start-up from the primary screen's width.
WindowLayout chooseWindowLayout(int screenWidth);
