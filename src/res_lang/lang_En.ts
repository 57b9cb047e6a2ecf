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
    <name>MainWindow1920</name>
    <message>
        <source>MainWindow</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>Slidewand</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>通用设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>支持与服务</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>按键功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>文件共享</source>
        <translation>Sharing</translation>
    </message>
    <message>
        <source>聚光灯透明度选择</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>放大镜放大倍数选择</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>数码激光颜色选择</source>
        <translation>Digital Laser</translation>
    </message>
    <message>
        <source>物理激光亮度选择</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>1挡</source>
        <translation>1st Level</translation>
    </message>
    <message>
        <source>2挡</source>
        <translation>2nd Level</translation>
    </message>
    <message>
        <source>3挡</source>
        <translation>3rd Level</translation>
    </message>
    <message>
        <source>光标移动速度</source>
        <translation>Cursor Speed</translation>
    </message>
    <message>
        <source>慢</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>快</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>倒计时</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>min</translation>
    </message>
    <message>
        <source>黑屏显示</source>
        <translation>Black Screen</translation>
    </message>
    <message>
        <source>开启倒计时</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>聚光灯</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>放大镜</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>数码激光</source>
        <translation>Digital Laser</translation>
    </message>
    <message>
        <source>4、同一个文件重新上传，需点击“分享文件”重新生成分享码。</source>
        <translation>4. Re-uploading the same file requires a new sharing code.</translation>
    </message>
    <message>
        <source>提示：</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>1、分享文件大小勿超过10MB。</source>
        <translation>1. The file should not exceed 10MB.</translation>
    </message>
    <message>
        <source>2、本地文件是指储存在本电脑的资料，上传前请确认本电脑网络可正常使用。</source>
        <translation>2. Make sure the network is available when uploading local files.</translation>
    </message>
    <message>
        <source>3、上传文件分享有效期为24小时，过期需要重新上传并点击“分享文件”生成新的分享码。</source>
        <translation>3. The uploaded file is only valid for 24 hours. If it expires, you need to upload it again and click &quot;Share&quot; to generate a new sharing code.</translation>
    </message>
    <message>
        <source>本地文件</source>
        <translation>Local File</translation>
    </message>
    <message>
        <source>请输入文件URL地址</source>
        <translation>Please enter the file URL address</translation>
    </message>
    <message>
        <source>上传</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>分享文件</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>文件地址</source>
        <translation>File Path</translation>
    </message>
    <message>
        <source>塔维克科技有限公司</source>
        <translation>Tavik Technology Co., Ltd.</translation>
    </message>
    <message>
        <source>开发商</source>
        <translation>Developer</translation>
    </message>
    <message>
        <source>示例省示例市科技园示例路1号</source>
        <translation>No. 1 Example Road, Science Park, Example City</translation>
    </message>
    <message>
        <source>地    址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>联系电话</source>
        <translation>Tel</translation>
    </message>
    <message>
        <source>客服邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>电脑开机自动运行</source>
        <translation>Auto-run</translation>
    </message>
    <message>
        <source>语言设置</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>软件版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>下载地址</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>翻页笔未连接，请插入接收器或</source>
        <translation>Pointer disconnected. Please plug in the receiver or</translation>
    </message>
    <message>
        <source>使用蓝牙连接</source>
        <translation>connect via Bluetooth</translation>
    </message>
    <message>
        <source>查看键值</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>查看键值</translation>
    </message>
    <message>
        <source>100%</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>100%</translation>
    </message>
    <message>
        <source>0%</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>0%</translation>
    </message>
    <message>
        <source>x1.5</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>x1.5</translation>
    </message>
    <message>
        <source>x2</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>x2</translation>
    </message>
    <message>
        <source>x3</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>x3</translation>
    </message>
    <message>
        <source>x4</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>x4</translation>
    </message>
    <message>
        <source>x5</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>x5</translation>
    </message>
    <message>
        <source>23</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>23</translation>
    </message>
    <message>
        <source>12</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>12</translation>
    </message>
    <message>
        <source>配置</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>配置</translation>
    </message>
    <message>
        <source>光标：</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>光标：</translation>
    </message>
    <message>
        <source>功能：</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>功能：</translation>
    </message>
    <message>
        <source>10</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>10</translation>
    </message>
    <message>
        <source>震动</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>震动</translation>
    </message>
    <message>
        <source>黑屏时显示二维码</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>黑屏时显示二维码</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;汉仪旗黑-55S&apos;; font-size:12px; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:5px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;汉仪旗黑-55S&apos;; font-size:12px; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:5px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Microsoft YaHei UI&apos;; font-size:13px; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;提示：&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;1、请在电脑联网状态下，提取和分享在线文件。&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;2、在线文件随时分享有效，且无大小限制。&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Microsoft YaHei UI&apos;; font-size:13px; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;提示：&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;1、请在电脑联网状态下，提取和分享在线文件。&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;2、在线文件随时分享有效，且无大小限制。&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>提取密码</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>提取密码</translation>
    </message>
    <message>
        <source>400-000-0000</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>400-000-0000</translation>
    </message>
    <message>
        <source>support@example.com</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>support@example.com</translation>
    </message>
    <message>
        <source>1.0.3</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>1.0.3</translation>
    </message>
    <message>
        <source>www.example.com</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>www.example.com</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>短按 :</source>
        <translation>Short Press:</translation>
    </message>
    <message>
        <source>长按 :</source>
        <translation>Long Press:</translation>
    </message>
    <message>
        <source>唤醒标注（默认）</source>
        <translation>Wake up annotation (Default)</translation>
    </message>
    <message>
        <source>唤醒标注</source>
        <translation>Wake up annotation</translation>
    </message>
    <message>
        <source>使用标注（默认）</source>
        <translation>Annotate (Default)</translation>
    </message>
    <message>
        <source>使用标注</source>
        <translation>Annotate</translation>
    </message>
    <message>
        <source>擦除标注（默认）</source>
        <translation>Erase annotation (Default)</translation>
    </message>
    <message>
        <source>擦除标注</source>
        <translation>Erase annotation</translation>
    </message>
    <message>
        <source>关闭按键功能</source>
        <translation>Disable button function</translation>
    </message>
    <message>
        <source>在此 Wayland 会话中，自定义快捷键只能送达 X11 程序：桌面未允许向其他程序输入按键。</source>
        <translation>In this Wayland session, custom shortcuts reach only X11 programs: the desktop did not allow typing into the others.</translation>
    </message>
    <message>
        <source>接收器未连接，请插入接收器</source>
        <translation>Receiver disconnected. Please plug in the receiver</translation>
    </message>
    <message>
        <source>接收器已连接，请按任意键连接翻页笔</source>
        <translation>Receiver connected. Please press any button to connect the pointer</translation>
    </message>
    <message>
        <source>蓝牙已配对，请按任意键连接翻页笔</source>
        <translation>Bluetooth is paired, please press any button to connect the pointer</translation>
    </message>
    <message>
        <source>翻页笔已连接</source>
        <translation>Pointer connected</translation>
    </message>
    <message>
        <source>取消上传</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请选择文件</source>
        <translation>Please select file</translation>
    </message>
</context>
<context>
    <name>MainWindow2k</name>
    <message>
        <source>MainWindow</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>Slidewand</source>
        <translation>Slidewand</translation>
    </message>
    <message>
        <source>通用设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>支持与服务</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>按键功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>文件共享</source>
        <translation>Sharing</translation>
    </message>
    <message>
        <source>聚光灯透明度选择</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>放大镜放大倍数选择</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>数码激光颜色选择</source>
        <translation>Digital Laser</translation>
    </message>
    <message>
        <source>物理激光亮度选择</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>1挡</source>
        <translation>1st Level</translation>
    </message>
    <message>
        <source>2挡</source>
        <translation>2nd Level</translation>
    </message>
    <message>
        <source>3挡</source>
        <translation>3rd Level</translation>
    </message>
    <message>
        <source>光标移动速度</source>
        <translation>Cursor Speed</translation>
    </message>
    <message>
        <source>慢</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>快</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>倒计时</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>min</translation>
    </message>
    <message>
        <source>黑屏显示</source>
        <translation>Black Screen</translation>
    </message>
    <message>
        <source>开启倒计时</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>聚光灯</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>放大镜</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>数码激光</source>
        <translation>Digital Laser</translation>
    </message>
    <message>
        <source>4、同一个文件重新上传，需点击“分享文件”重新生成分享码。</source>
        <translation>4. Re-uploading the same file requires a new sharing code.</translation>
    </message>
    <message>
        <source>提示：</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>1、分享文件大小勿超过10MB。</source>
        <translation>1. The file should not exceed 10MB.</translation>
    </message>
    <message>
        <source>2、本地文件是指储存在本电脑的资料，上传前请确认本电脑网络可正常使用。</source>
        <translation>2. Make sure the network is available when uploading local files.</translation>
    </message>
    <message>
        <source>3、上传文件分享有效期为24小时，过期需要重新上传并点击“分享文件”生成新的分享码。</source>
        <translation>3. The uploaded file is only valid for 24 hours. If it expires, you need to upload it again and click &quot;Share&quot; to generate a new sharing code.</translation>
    </message>
    <message>
        <source>本地文件</source>
        <translation>Local File</translation>
    </message>
    <message>
        <source>请输入文件URL地址</source>
        <translation>Please enter the file URL address</translation>
    </message>
    <message>
        <source>上传</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>分享文件</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>文件地址</source>
        <translation>File Path</translation>
    </message>
    <message>
        <source>塔维克科技有限公司</source>
        <translation>Tavik Technology Co., Ltd.</translation>
    </message>
    <message>
        <source>开发商</source>
        <translation>Developer</translation>
    </message>
    <message>
        <source>示例省示例市科技园示例路1号</source>
        <translation>No. 1 Example Road, Science Park, Example City</translation>
    </message>
    <message>
        <source>地    址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>联系电话</source>
        <translation>Tel</translation>
    </message>
    <message>
        <source>客服邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>电脑开机自动运行</source>
        <translation>Auto-run</translation>
    </message>
    <message>
        <source>语言设置</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>软件版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>下载地址</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>翻页笔未连接，请插入接收器或</source>
        <translation>Pointer disconnected. Please plug in the receiver or</translation>
    </message>
    <message>
        <source>使用蓝牙连接</source>
        <translation>connect via Bluetooth</translation>
    </message>
    <message>
        <source>100%</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>100%</translation>
    </message>
    <message>
        <source>0%</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>0%</translation>
    </message>
    <message>
        <source>x1.5</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>x1.5</translation>
    </message>
    <message>
        <source>x2</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>x2</translation>
    </message>
    <message>
        <source>x3</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>x3</translation>
    </message>
    <message>
        <source>x4</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>x4</translation>
    </message>
    <message>
        <source>x5</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>x5</translation>
    </message>
    <message>
        <source>23</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>23</translation>
    </message>
    <message>
        <source>12</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>12</translation>
    </message>
    <message>
        <source>配置</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>配置</translation>
    </message>
    <message>
        <source>光标：</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>光标：</translation>
    </message>
    <message>
        <source>功能：</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>功能：</translation>
    </message>
    <message>
        <source>10</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>10</translation>
    </message>
    <message>
        <source>震动</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>震动</translation>
    </message>
    <message>
        <source>黑屏时显示二维码</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>黑屏时显示二维码</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Microsoft YaHei UI&apos;; font-size:13px; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;提示：&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;1、请在电脑联网状态下，提取和分享在线文件。&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;2、在线文件随时分享有效，且无大小限制。&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Microsoft YaHei UI&apos;; font-size:13px; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;提示：&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;1、请在电脑联网状态下，提取和分享在线文件。&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt;&quot;&gt;2、在线文件随时分享有效，且无大小限制。&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>提取密码</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>提取密码</translation>
    </message>
    <message>
        <source>400-000-0000</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>400-000-0000</translation>
    </message>
    <message>
        <source>support@example.com</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>support@example.com</translation>
    </message>
    <message>
        <source>1.0.3</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>1.0.3</translation>
    </message>
    <message>
        <source>www.example.com</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>www.example.com</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>短按 :</source>
        <translation>Short Press:</translation>
    </message>
    <message>
        <source>长按 :</source>
        <translation>Long Press:</translation>
    </message>
    <message>
        <source>唤醒标注（默认）</source>
        <translation>Wake up annotation (Default)</translation>
    </message>
    <message>
        <source>唤醒标注</source>
        <translation>Wake up annotation</translation>
    </message>
    <message>
        <source>使用标注（默认）</source>
        <translation>Annotate (Default)</translation>
    </message>
    <message>
        <source>使用标注</source>
        <translation>Annotate</translation>
    </message>
    <message>
        <source>擦除标注（默认）</source>
        <translation>Erase annotation (Default)</translation>
    </message>
    <message>
        <source>擦除标注</source>
        <translation>Erase annotation</translation>
    </message>
    <message>
        <source>关闭按键功能</source>
        <translation>Disable button function</translation>
    </message>
    <message>
        <source>在此 Wayland 会话中，自定义快捷键只能送达 X11 程序：桌面未允许向其他程序输入按键。</source>
        <translation>In this Wayland session, custom shortcuts reach only X11 programs: the desktop did not allow typing into the others.</translation>
    </message>
    <message>
        <source>接收器未连接，请插入接收器</source>
        <translation>Receiver disconnected. Please plug in the receiver</translation>
    </message>
    <message>
        <source>接收器已连接，请按任意键连接翻页笔</source>
        <translation>Receiver connected. Please press any button to connect the pointer</translation>
    </message>
    <message>
        <source>蓝牙已配对，请按任意键连接翻页笔</source>
        <translation>Bluetooth is paired, please press any button to connect the pointer</translation>
    </message>
    <message>
        <source>翻页笔已连接</source>
        <translation>Pointer connected</translation>
    </message>
    <message>
        <source>取消上传</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请选择文件</source>
        <translation>Please select file</translation>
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
    <message>
        <source>清除</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>清除</translation>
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
    <message>
        <source>打开设备</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>打开设备</translation>
    </message>
    <message>
        <source>清除打印</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>清除打印</translation>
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
    <message>
        <source>更新失败</source>
        <translation>Update failed</translation>
    </message>
    <message>
        <source>安装包未通过校验</source>
        <translation>The installer could not be verified</translation>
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
    <message>
        <source>更新失败</source>
        <translation>Update failed</translation>
    </message>
    <message>
        <source>安装包未通过校验</source>
        <translation>The installer could not be verified</translation>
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
    <message>
        <source>在线文件</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>在线文件</translation>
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
    <message>
        <source>在线文件</source>
        <translatorcomment>no English: shown as written</translatorcomment>
        <translation>在线文件</translation>
    </message>
</context>
<context>
    <name>ShortcutKeyEdit</name>
    <message>
        <source>该按键无法使用</source>
        <translation>Key cannot be used</translation>
    </message>
</context>
</TS>
