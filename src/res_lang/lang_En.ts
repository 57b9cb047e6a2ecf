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
</context>
<context>
    <name>BlackScreenDialog2k</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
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
</context>
<context>
    <name>SelectDeviceDialog1920</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>请开机并选择您的设备</source>
        <translation>Power On &amp; Choose Model</translation>
    </message>
</context>
<context>
    <name>SelectDeviceDialog2k</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>请开机并选择您的设备</source>
        <translation>Power On &amp; Choose Model</translation>
    </message>
</context>
<context>
    <name>BleConnectDialog1920</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
</context>
<context>
    <name>BleConnectDialog2k</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
</context>
<context>
    <name>WorkModeDialog1920</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
</context>
<context>
    <name>WorkModeDialog2k</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
</context>
<context>
    <name>PrintKeyDialog1920</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
</context>
<context>
    <name>PrintKeyDialog2k</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
</context>
<context>
    <name>QK512BLETestDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
</context>
<context>
    <name>UpdateDialog1920</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>Slidewand 更新</source>
        <translation>Slidewand Update</translation>
    </message>
    <message>
        <source>您的Slidewand已经是最新版本！</source>
        <translation>You are on the latest version!</translation>
    </message>
    <message>
        <source>版本：v1.01.03</source>
        <translation>Version: V1.03</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>发现新版本：v1.01.03</source>
        <translation>New Version: V1.04</translation>
    </message>
    <message>
        <source>目前版本：v1.01.01</source>
        <translation>Present Version: V1.01</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>立即更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>正在下载更新版本...</source>
        <translation>Downloading...</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50%</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancle</translation>
    </message>
    <message>
        <source>检查更新失败</source>
        <translation>Update check failed</translation>
    </message>
    <message>
        <source>请检查网络连接后再试</source>
        <translation>Please check your network and try again</translation>
    </message>
    <message>
        <source>版本：</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>目前版本：</source>
        <translation>Present Version:</translation>
    </message>
    <message>
        <source>发现新版本：</source>
        <translation>New Version:</translation>
    </message>
</context>
<context>
    <name>UpdateDialog2k</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>Slidewand 更新</source>
        <translation>Slidewand Update</translation>
    </message>
    <message>
        <source>您的Slidewand已经是最新版本！</source>
        <translation>You are on the latest version!</translation>
    </message>
    <message>
        <source>版本：v1.01.03</source>
        <translation>Version: V1.03</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>发现新版本：v1.01.03</source>
        <translation>New Version: V1.04</translation>
    </message>
    <message>
        <source>目前版本：v1.01.01</source>
        <translation>Present Version: V1.01</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>立即更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>正在下载更新版本...</source>
        <translation>Downloading...</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50%</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancle</translation>
    </message>
    <message>
        <source>检查更新失败</source>
        <translation>Update check failed</translation>
    </message>
    <message>
        <source>请检查网络连接后再试</source>
        <translation>Please check your network and try again</translation>
    </message>
    <message>
        <source>版本：</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>目前版本：</source>
        <translation>Present Version:</translation>
    </message>
    <message>
        <source>发现新版本：</source>
        <translation>New Version:</translation>
    </message>
</context>
<context>
    <name>UploadFileStatusDialog1920</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>上传成功</source>
        <translation>Upload successful</translation>
    </message>
    <message>
        <source>上传失败</source>
        <translation>Upload failed</translation>
    </message>
    <message>
        <source>已发送</source>
        <translation>Sended</translation>
    </message>
    <message>
        <source>路径无效</source>
        <translation>URL is invalid</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>File size too big</translation>
    </message>
</context>
<context>
    <name>UploadFileStatusDialog2k</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>上传成功</source>
        <translation>Upload successful</translation>
    </message>
    <message>
        <source>上传失败</source>
        <translation>Upload failed</translation>
    </message>
    <message>
        <source>已发送</source>
        <translation>Sended</translation>
    </message>
    <message>
        <source>路径无效</source>
        <translation>URL is invalid</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>File size too big</translation>
    </message>
</context>
<context>
    <name>ShowQRCodeDialog1920</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>扫描下载</source>
        <translation>Scan the QR Code</translation>
    </message>
</context>
<context>
    <name>ShowQRCodeDialog2k</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>扫描下载</source>
        <translation>Scan the QR Code</translation>
    </message>
</context>
<context>
    <name>ViewLangButtonMenu1920</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>ViewLangButtonMenu2k</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>FileShareButtonMenu1920</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>本地文件</source>
        <translation>Local File</translation>
    </message>
</context>
<context>
    <name>FileShareButtonMenu2k</name>
    <message>
        <source>Dialog</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>本地文件</source>
        <translation>Local File</translation>
    </message>
</context>
</TS>
