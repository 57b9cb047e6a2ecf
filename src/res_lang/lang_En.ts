<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>BlackFullScreenDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
</context>
<context>
    <name>BlackScreenDialog1920</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>BlackScreenDialog2k</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>KeyFunc2ComboBox1920</name>
    <message>
        <source>长按 :</source>
        <translation>Long Press:</translation>
    </message>
    <message>
        <source>向上轻动手腕，音量+
向下轻动手腕，音量-</source>
        <translation>Move wrist up: Volume +
Move wrist down: Volume -</translation>
    </message>
    <message>
        <source>关闭按键功能</source>
        <translation>Disable button function</translation>
    </message>
    <message>
        <source>自定义：</source>
        <translation>Customize:</translation>
    </message>
    <message>
        <source>(默认)</source>
        <translation>(Default)</translation>
    </message>
    <message>
        <source>请输入快捷键</source>
        <translation>Enter a shortcut key</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
</context>
<context>
    <name>KeyFunc2ComboBox2k</name>
    <message>
        <source>长按 :</source>
        <translation>Long Press:</translation>
    </message>
    <message>
        <source>向上轻动手腕，音量+
向下轻动手腕，音量-</source>
        <translation>Move wrist up: Volume +
Move wrist down: Volume -</translation>
    </message>
    <message>
        <source>关闭按键功能</source>
        <translation>Disable button function</translation>
    </message>
    <message>
        <source>自定义：</source>
        <translation>Customize:</translation>
    </message>
    <message>
        <source>(默认)</source>
        <translation>(Default)</translation>
    </message>
    <message>
        <source>请输入快捷键</source>
        <translation>Enter a shortcut key</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
</context>
<context>
    <name>KeyFuncComboBox1920</name>
    <message>
        <source>自定义：</source>
        <translation>Customize:</translation>
    </message>
    <message>
        <source>请输入快捷键</source>
        <translation>Enter a shortcut key</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>Short Press:</source>
        <translation>Short Press:</translation>
    </message>
    <message>
        <source>Wake up annotation</source>
        <translation>Wake up annotation</translation>
    </message>
    <message>
        <source>Wake up annotation(Default)</source>
        <translation>Wake up annotation(Default)</translation>
    </message>
    <message>
        <source>Disable button function</source>
        <translation>Disable button function</translation>
    </message>
</context>
<context>
    <name>KeyFuncComboBox2k</name>
    <message>
        <source>自定义：</source>
        <translation>Customize:</translation>
    </message>
    <message>
        <source>请输入快捷键</source>
        <translation>Enter a shortcut key</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>Short Press:</source>
        <translation>Short Press:</translation>
    </message>
    <message>
        <source>Wake up annotation</source>
        <translation>Wake up annotation</translation>
    </message>
    <message>
        <source>Wake up annotation(Default)</source>
        <translation>Wake up annotation(Default)</translation>
    </message>
    <message>
        <source>Disable button function</source>
        <translation>Disable button function</translation>
    </message>
</context>
<context>
    <name>MainWindowBase</name>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
</TS>
