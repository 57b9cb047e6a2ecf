# The main window's widget tree for both layout families, one row per widget.
#
# W(name, kind, parent, geometry 1920, geometry 2k, properties...)
#   geometry "x,y wxh"; None where the family has no such widget; "page" for
#   a page of a stacked widget (the stack sizes it).
#   F(a, b) is a value that differs: a for the 1920 form, b for the 2k form.
#   Rows are in creation order within each parent; a later sibling lies above.
# Sheets come from the helpers below, each taking the family ("1920"/"2k").
# Texts are the Chinese source texts; en= is the English catalogue's entry.
#
# scripts/mainwindow_forms.py turns this table into the .ui files, the
# MainWindowForm lookup and the English catalogue entries.

FAMILIES = ("1920", "2k")


class F:
    def __init__(self, a1920, a2k):
        self.values = {"1920": a1920, "2k": a2k}

    def pick(self, family):
        return self.values[family]


def pick(value, family):
    if isinstance(value, F):
        return value.pick(family)
    if callable(value):
        return value(family)
    return value


class W:
    def __init__(self, name, kind, parent, g1920, g2k, **props):
        self.name = name
        self.kind = kind
        self.parent = parent
        self.geometry = {"1920": g1920, "2k": g2k}
        self.props = props


def big(family):
    return family == "2k"


HAN = '"汉仪旗黑-55S"'

# --- shared sheets ---------------------------------------------------------


def page_sheet(name, extra=""):
    return lambda f: "QWidget#%s{background-color:#182533;%s}" % (name, extra)


def panel(f, color="rgb(34, 46, 60)"):
    return "background-color: %s;\nborder-radius: %s;" % (color, "20px" if big(f) else "10px")


def panel_1920_59(f):
    # The 1920 form writes these panels one step bluer.
    return panel(f, "rgb(34, 46, 60)" if big(f) else "rgb(34, 46, 59)")


def named_panel(kind, name, color="rgb(34, 46, 60)"):
    return lambda f: "%s#%s{background-color: %s; border-radius: %s;}" % (
        kind, name, color, "20px" if big(f) else "10px")


def label_text(f):
    return "font:%s %s;\ncolor:#ffffff;" % ("24px" if big(f) else "15px", HAN)


def label_text_15(f):
    return "font:15px %s;\ncolor:#ffffff;" % HAN


def plain_label(f):
    return "font:%s;\ncolor:#ffffff;" % ("24px" if big(f) else "15px")


def accent_colour_label(f):
    return "font:%s %s;\ncolor:#01d6c0;" % ("24px" if big(f) else "15px", HAN)


def accent(f, family_font=True, size=None, radius=None):
    size = size or ("22px" if big(f) else "14px")
    radius = radius or ("24px" if big(f) else "15px")
    font = "%s %s" % (size, HAN) if family_font else size
    return ("QPushButton{border:0px solid gray; background:#01d6c0; color:#ffffff; font:%s; border-radius:%s;}\n"
            "QPushButton::hover{background-color:#00bfa9;}\n"
            "QPushButton::pressed{background-color:#00b39e;}" % (font, radius))


def accent_no_family(f):
    return accent(f, family_font=False)


def shake_button(f):
    return accent(f, size="24px", radius="15px") if big(f) else accent(f)


def tab(picture, padding_1920="padding-left:12px;"):
    def sheet(f):
        indicator = "38px" if big(f) else "24px"
        padding = "padding-left:12px;" if big(f) else padding_1920
        return ("QRadioButton::indicator{width:%s; height:%s;}\n"
                "QRadioButton{font: %s %s; color: #ffffff; border-bottom: 2px solid #223040; %s}\n"
                "QRadioButton::checked{color: #01d6c0; border-bottom: 2px solid #01d6c0;}\n"
                "QRadioButton::indicator::unchecked{image: url(:/res1/rbutton_%s_normal.svg);}\n"
                "QRadioButton::indicator::checked{image: url(:/res1/rbutton_%s_pressed.svg);}"
                % (indicator, indicator, "24px" if big(f) else "16px", HAN, padding, picture, picture))
    return sheet


def close_button(f):
    return ("QPushButton{border:0px solid gray; font:15px; border-radius:15px; "
            "image: url(:/res1/button_close_grey.svg);}\n"
            "QPushButton::hover{image: url(:/res1/button_close_green.svg);}\n"
            "QPushButton::pressed{image: url(:/res1/button_close_green.svg);}")


def status_text(f):
    if big(f):
        return "font:24px %s;\ncolor:#FF9E00;" % HAN
    return "QLabel{font:15px %s; color:#FF9E00; background-color:rgb(34, 46, 60);}" % HAN


def link_button(f):
    return ("QPushButton{border:0px solid gray; background:#00000000; color:rgb(1,214,192); "
            "font: %s %s; text-align: left center; text-decoration:underline;}\n"
            "QPushButton::hover{color:#01baa4;}\n"
            "QPushButton::pressed{color:#01baa4;}" % ("24px" if big(f) else "15px", HAN))


def value_slider(f, colour=False):
    b = big(f)
    px = lambda a, c: c if b else a  # noqa: E731
    sub_bg = "#00000000" if colour else "rgb(1, 214, 192)"
    add_bg = "#00000000" if colour else "rgb(24, 37, 51)"
    sub_radius = "0px" if colour else px("2px", "4px")
    add_radius = "2px" if colour else px("2px", "4px")
    handle_h = px("10px", "16px") if colour else px("10px", "24px")
    dis_sub = "#00000000" if colour else "#bbb"
    dis_add = "#00000000" if colour else "#eee"
    dis_handle = "#00000000" if colour else "#eee"
    head = "QSlider{background: #00000000;}\n" if colour else ""
    return (head
            + "QSlider::groove:horizontal{border: 0px solid #bbb;}\n"
            "QSlider::sub-page:horizontal{background: %s; border-radius: %s; margin-top:%s; margin-bottom:%s;}\n"
            "QSlider::add-page:horizontal{background: %s; border: 0px solid #777; border-radius: %s; "
            "margin-top:%s; margin-bottom:%s;}\n"
            "QSlider::handle:horizontal{background: rgb(255,255,255); border: 0px solid rgb(255,153,102); "
            "width: %s; height:%s; border-radius: %s; margin-top:2px; margin-bottom:2px;}\n"
            "QSlider::handle:horizontal:hover{background: rgb(255,255,255); border: 0px solid rgba(102,102,102,102); "
            "border-radius: %s;}\n"
            "QSlider::sub-page:horizontal:disabled{background: %s; border-color: #999;}\n"
            "QSlider::add-page:horizontal:disabled{background: %s; border-color: #999;}\n"
            "QSlider::handle:horizontal:disabled{background: %s; border: 1px solid #aaa; border-radius: 4px;}"
            % (sub_bg, sub_radius, px("8px", "10px"), px("7px", "10px"),
               add_bg, add_radius, px("8px", "10px"), px("7px", "10px"),
               px("15px", "25px"), handle_h, px("7px", "12px"), px("7px", "12px"),
               dis_sub, dis_add, dis_handle))


def colour_slider(f):
    return value_slider(f, colour=True)


def option_radio(f):
    b = big(f)
    return ("QRadioButton::indicator{width:%s; height:%s;}\n"
            "QRadioButton{font: %s %s; color: #ffffff;}\n"
            "QRadioButton::indicator::unchecked{image: url(:/res1/rbutton_unchecked.svg);}\n"
            "QRadioButton::indicator::checked{image: url(:/res1/rbutton_checked.svg);}"
            % ("30px" if b else "15px", "28px" if b else "15px", "24px" if b else "15px", HAN))


def switch(f):
    b = big(f)
    return ("QCheckBox::indicator{width:%s; height:%s;}\n"
            "QCheckBox::indicator::unchecked{image: url(:/res1/checkbox_off_normal.svg);}\n"
            "QCheckBox::indicator::unchecked::hover{image: url(:/res1/checkbox_off_hover.svg);}\n"
            "QCheckBox::indicator::checked{image: url(:/res1/checkbox_on_normal.svg);}\n"
            "QCheckBox::indicator::checked::hover{image: url(:/res1/checkbox_on_hover.svg);}"
            % ("57px" if b else "36px", "32px" if b else "20px"))


def qr_switch(scaled):
    def sheet(f):
        b = big(f) and scaled
        return ("QCheckBox::indicator{width:%s; height:%s;}\n"
                "QCheckBox::indicator::unchecked{image: url(:/res1/checkbox_close.svg);}\n"
                "QCheckBox::indicator::unchecked::hover{image: url(:/res1/checkbox_close.svg);}\n"
                "QCheckBox::indicator::checked{image: url(:/res1/checkbox_open.svg);}\n"
                "QCheckBox::indicator::checked::hover{image: url(:/res1/checkbox_open.svg);}"
                % ("57px" if b else "36px", "32px" if b else "20px"))
    return sheet


def row_button(padding_1920, padding_2k):
    def sheet(f):
        b = big(f)
        extra = "background-color: rgb(24, 37, 20); " if b else ""
        return ("QPushButton{border-radius:%s; border:0px solid gray; %sbackground:#00000000; color:#ffffff; "
                "font:%s %s; text-align: left center; padding-left: %s;}\n"
                "QPushButton::hover{background: rgba(216, 216, 216, 12);}\n"
                "QPushButton::pressed{background: rgba(216, 216, 216, 12);}"
                % ("20px" if b else "10px", extra, "24px" if b else "15px", HAN,
                   padding_2k if b else padding_1920))
    return sheet


def row_frame(name):
    def sheet(f):
        n = pick(name, f)
        if big(f):
            return "QFrame#%s{background-color: rgb(34,46,60); border-radius: 20px;}" % n
        return "QFrame#%s{border-radius: 10px; background:rgb(34,46,60);}" % n
    return sheet


def picture(url):
    return lambda f: "image: url(%s);" % url


def named_picture(kind, name, url):
    return lambda f: "%s#%s{image: url(%s);}" % (kind, name, url)


def value_panel(name, color_1920, color_2k="rgb(42,54,66)", radius_2k="20px"):
    def sheet(f):
        return "QFrame#%s{background-color: %s; border-radius:%s; border: 1px #C9E2FF;}" % (
            pick(name, f), color_2k if big(f) else color_1920, radius_2k if big(f) else "10px")
    return sheet


def tool_page(name):
    return lambda f: "QWidget#%s{background-color: rgb(34, 46, 60); border-radius:%s;}" % (
        name, "20px" if big(f) else "10px")


def test_edit(name):
    return lambda f: "QLineEdit#%s{font:%s %s;}" % (name, "24px" if big(f) else "14px", HAN)


def test_label(f):
    return "font:24px %s;\ncolor:#ffffff;" % HAN if big(f) else "color: rgb(255, 255, 255);"


def note(f):
    return "border:0px; font:%s %s; color:#d8d8d8;" % ("20px" if big(f) else "13px", HAN)


def input_sheet(kind, family_font=False, right_pad=None, radius_2k="2px"):
    # right_pad: room kept free at the right end, in px (may differ by family).
    def sheet(f):
        size = "19px" if big(f) else "12px"
        font = "%s %s" % (size, HAN) if family_font else size
        pad = pick(right_pad, f)
        return "%s{font:%s; color:#d8d8d8; background-color:#131F2B; border:0px; border-radius:%s; padding:4px;%s}" % (
            kind, font, radius_2k if big(f) else "2px", " padding-right:%dpx;" % pad if pad else "")
    return sheet


def key_frame(name):
    return lambda f: "QFrame#%s{border: %s solid rgb(1,214,192); border-radius:%s; background-color: rgb(24,37,51);}" % (
        name, "2px" if big(f) else "1px", "10px" if big(f) else "5px")


def countdown_edit(f):
    return "QLineEdit{border:0px; border-radius:%s; background: rgb(24, 37, 51); font:%s\"汉仪旗黑-55S\"; color:#d8d8d8;}" % (
        "4px" if big(f) else "2px", "24px" if big(f) else "15px")


def laser_strip(f):
    return ("QLabel{background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 red, "
            "stop:0.6667 rgb(255, 97, 0), stop:0.3333 rgb(255, 255, 0), stop:0.5 green, stop:0.6667 cyan, "
            "stop:0.8333 blue, stop:1 rgb(255, 0, 255)); border: 0px solid #777; border-radius: %s;}"
            % ("4px" if big(f) else "2px"))


def dot(radius_1920, radius_2k):
    return lambda f: "font:15px; color:#ffffff; background-color: rgb(255, 255, 255); border-radius:%s;" % (
        radius_2k if big(f) else radius_1920)


def language_button(f):
    return ("QPushButton{font:%s %s; color:#ffffff; background-color:#00000000; border:0px; padding-right:5px;}\n"
            "QPushButton::hover{color:#01d6c0;}\n"
            "QPushButton::pressed{color:#01d6c0;}" % ("20px" if big(f) else "13px", HAN))


def points_button(f):
    r = "4px" if big(f) else "2px"
    return ("QPushButton{border:0px solid gray; background-color:#00000000; image: url(:/res1/button_points.svg); "
            "border-radius:%s;}\n"
            "QPushButton::hover{background-color: rgb(36,48,61);}\n"
            "QPushButton::pressed{background-color: rgb(36,48,61);}" % r)


# Rich texts.
LOCAL_URL_HTML = F(
    '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd">\n'
    '<html><head><meta name="qrichtext" content="1" /><style type="text/css">\np, li { white-space: pre-wrap; }\n'
    "</style></head><body style=\" font-family:'汉仪旗黑-55S'; font-size:12px; font-weight:400; font-style:normal;\">\n"
    '<p style="-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; '
    '-qt-block-indent:0; text-indent:5px;"><br /></p></body></html>',
    None)

ONLINE_NOTES_HTML = (
    '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd">\n'
    '<html><head><meta name="qrichtext" content="1" /><style type="text/css">\np, li { white-space: pre-wrap; }\n'
    "</style></head><body style=\" font-family:'Microsoft YaHei UI'; font-size:13px; font-weight:400; font-style:normal;\">\n"
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
    "text-indent:0px;\"><span style=\" font-family:'SimSun'; font-size:9pt;\">提示：</span></p>\n"
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
    "text-indent:0px;\"><span style=\" font-family:'SimSun'; font-size:9pt;\">1、请在电脑联网状态下，提取和分享在线文件。</span></p>\n"
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
    "text-indent:0px;\"><span style=\" font-family:'SimSun'; font-size:9pt;\">2、在线文件随时分享有效，且无大小限制。</span></p></body></html>")

# The maker's contact block (both languages).
COMPANY = ("塔维克科技有限公司", "Tavik Technology Co., Ltd.")
ADDRESS = ("示例省示例市科技园示例路1号", "No. 1 Example Road, Science Park, Example City")
PHONE = "400-000-0000"
EMAIL = "support@example.com"
WEB = "www.example.com"

ALIGN_CENTER = "Qt::AlignCenter"
ALIGN_RIGHT_VCENTER = "Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter"
ALIGN_LEFT_TOP = "Qt::AlignLeading|Qt::AlignLeft|Qt::AlignTop"
ALIGN_LEFT_VCENTER = "Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter"

WINDOW = {
    "name": F("MainWindow1920", "MainWindow2k"),
    "size": F("800x600", "1280x960"),
    "title": "MainWindow",
    "title_en": "Slidewand",
}

# A tool page's fixed parts.
CAPTION = F("17,280 361x31", "25,410 577x49")
CAPTION_LASER = F("16,280 361x31", "25,410 577x49")
PREVIEW = F("8,9 395x240", "16,18 625x364")
PREVIEW_PICTURE = F("-1,-1 400x246", "-8,-8 640x400")
VALUE_PANEL = F("8,314 395x75", "16,470 625x150")
VALUE_PANEL_LASER = F("8,315 395x75", "16,470 625x150")


def g(value):
    """Splits an F of geometries into the two columns of a row."""
    return value.pick("1920"), value.pick("2k")


SPOT_PANEL = F("frame_10", "frame_17")
MAG_PANEL = F("frame_5", "frame_16")
LASER_PANEL = F("frame_9", "frame_15")
LASER_PICTURE = F("label_30", "label_46")
ROW_V0 = (F("frame_14", "frame_9"), F("frame_15", "frame_10"), F("frame_16", "frame_11"))
ROW_V1 = (F("frame_11", "frame_12"), F("frame_12", "frame_13"), F("frame_13", "frame_14"))

ROWS = [
    # --- frame, title bar, tab bar, page stack, status strip --------------------
    W("centralwidget", "QWidget", None, "central", "central"),
    W("frame", "QFrame", "centralwidget", "0,0 800x600", "0,0 1280x960"),
    W("bg", "QFrame", "frame", "0,0 800x600", "0,0 1280x960", sheet="QFrame#bg{background-color:#182533;}"),
    W("frameNav", "QFrame", "bg", "0,0 800x61", "0,0 1280x97"),
    W("mButtonClose", "QPushButton", "frameNav", "758,19 24x24", "1212,30 38x38", sheet=close_button),
    W("mLabelTitle", "QLabel", "frameNav", "80,15 640x31", "128,24 1024x50",
      sheet=F('font: 20px "汉仪旗黑-55S";\ncolor:#ffffff;', 'font:30px "汉仪旗黑-55S";\ncolor:#ffffff;'),
      text="Slidewand", en="Slidewand", alignment=ALIGN_CENTER),
    W("frame_2", "QFrame", "frameNav", "30,23 32x16", "48,36 51x26"),
    W("mLabelBatteryImage1", "QLabel", "frame_2", "2,2 25x12", "4,4 37x17", sheet="background-color:#01d6c0;"),
    W("mLabelBatteryImage", "QLabel", "frame_2", "0,0 31x16", "0,0 49x25",
      sheet=picture(":/res1/image_bat_green.svg")),
    W("mButtonPrintKeyDlg", "QPushButton", "frameNav", "580,20 75x31", None, text="查看键值"),
    W("lineEdit", "QLineEdit", "frameNav", "80,20 191x31", None),
    W("frameFunc", "QFrame", "bg", "15,61 773x40", "22,97 1233x64",
      sheet=F("QFrame{background-color: rgb(34, 46, 59); border-radius: 10px;}",
              "QFrame{background:#223040; border-radius:20px;}")),
    W("mRadioButtonGeneralSettings", "QRadioButton", "frameFunc", "26,0 120x40", "42,0 200x64",
      sheet=tab("common"), text="通用设置", en="Settings", checked=True),
    W("mRadioButtonSupportAndService", "QRadioButton", "frameFunc", "650,0 120x40", "1000,0 200x64",
      sheet=tab("server", "padding-left:5px;"), text="支持与服务", en="Support"),
    W("mRadioButtonFunction", "QRadioButton", "frameFunc", "230,0 150x40", "350,0 200x64",
      sheet=tab("manual"), text="按键功能", en="Function"),
    W("mRadioButtonFileShare", "QRadioButton", "frameFunc", "440,0 120x40", "680,0 200x64",
      sheet=tab("fileshare", ""), text="文件共享", en="Sharing"),
    W("stackedWidget", "QStackedWidget", "bg", "0,101 800x499", "0,161 1280x798", sheet="", currentIndex=0),

    # --- general settings page ---------------------------------------------------
    W("pageGeneralSettings", "QWidget", "stackedWidget", "page", "page", sheet=page_sheet("pageGeneralSettings")),
    W("frameGSModeSettings", "QFrame", "pageGeneralSettings", "376,12 411x407", "601,19 657x651",
      sheet=lambda f: "QFrame#frameGSModeSettings{border-radius:%s; border: 1px #C9E2FF;}" % (
          "20px" if big(f) else "10px")),
    W("stackedWidgetModeSettings", "QStackedWidget", "frameGSModeSettings", "0,0 411x406", "0,0 657x650",
      sheet=F("QStackedWidget#stackedWidgetModeSettings{background-color:rgb(34, 46, 60); border-radius:10px;}",
              "QStackedWidget#stackedWidgetModeSettings{background-color:#182533; border-radius:20px;}"),
      currentIndex=F(3, 0)),

    # spotlight tool page
    W("pageModeSettingsSplotlight", "QWidget", "stackedWidgetModeSettings", "page", "page",
      sheet=tool_page("pageModeSettingsSplotlight")),
    W("label_13", "QLabel", "pageModeSettingsSplotlight", *g(CAPTION), sheet=label_text,
      text="聚光灯透明度选择", en="Spotlight"),
    W("frame_3", "QFrame", "pageModeSettingsSplotlight", *g(PREVIEW)),
    W("mLabelModeSettingsSplotlightBg", "QLabel", "frame_3", *g(PREVIEW_PICTURE),
      sheet=named_picture("QLabel", "mLabelModeSettingsSplotlightBg", ":/res1/pic.svg")),
    W("mWidgetModeSettingsSplotlight", "ModeRegionWidget", "frame_3", *g(PREVIEW_PICTURE)),
    W(SPOT_PANEL, "QFrame", "pageModeSettingsSplotlight", *g(VALUE_PANEL),
      sheet=value_panel(SPOT_PANEL, "rgb(43,54,67)")),
    W("mLabelSplotlightValue", "QLabel", SPOT_PANEL, "350,19 41x24", "560,30 65x38",
      sheet=lambda f: "font:%s %s;\ncolor:#ffffff;" % ("24px" if big(f) else "15px", HAN), text="100%"),
    W("mSliderSplotlight", "QSlider", SPOT_PANEL, "15,42 365x19", "20,80 585x30", sheet=value_slider,
      orientation="Qt::Horizontal", minimum=55, maximum=255, singleStep=5, value=55),
    W("mLabelSplotlightValue_2", "QLabel", SPOT_PANEL, "15,19 41x24", "20,30 65x38",
      sheet=lambda f: "font:%s %s;\ncolor:#ffffff;" % ("24px" if big(f) else "15px", HAN), text="0%"),

    # magnifier tool page
    W("pageModeSettingsMagnifier", "QWidget", "stackedWidgetModeSettings", "page", "page",
      sheet=tool_page("pageModeSettingsMagnifier")),
    W("label_19", "QLabel", "pageModeSettingsMagnifier", *g(CAPTION), sheet=label_text,
      text="放大镜放大倍数选择", en="Magnifier"),
    W("frame_4", "QFrame", "pageModeSettingsMagnifier", *g(PREVIEW),
      sheet=named_picture("QFrame", "frame_4", ":/res1/pic.svg")),
    W("mLabelModeSettingMagnfierBg", "QLabel", "frame_4", *g(PREVIEW_PICTURE),
      sheet=named_picture("QLabel", "mLabelModeSettingMagnfierBg", ":/res1/pic.svg")),
    W("mWidgetModeSettingMagnfier", "ModeRegionWidget", "frame_4", *g(PREVIEW_PICTURE)),
    # The 2k form keeps an empty frame under its magnifier value panel.
    W(F(None, "frame_5"), "QFrame", "pageModeSettingsMagnifier", None, "25,513 603x65"),
    W(MAG_PANEL, "QFrame", "pageModeSettingsMagnifier", *g(VALUE_PANEL),
      sheet=value_panel(MAG_PANEL, "rgb(43,54,67)")),
    W("mRadioButtonMagnifier0", "QRadioButton", MAG_PANEL, "20,30 60x20", "26,60 100x32",
      sheet=option_radio, text="x1.5"),
    W("mRadioButtonMagnifier1", "QRadioButton", MAG_PANEL, "100,30 60x20", "154,60 100x32",
      sheet=option_radio, text="x2"),
    W("mRadioButtonMagnifier2", "QRadioButton", MAG_PANEL, "180,30 60x20", "282,60 100x32",
      sheet=option_radio, text="x3"),
    W("mRadioButtonMagnifier3", "QRadioButton", MAG_PANEL, "260,30 60x20", "410,60 100x32",
      sheet=option_radio, text="x4"),
    W("mRadioButtonMagnifier4", "QRadioButton", MAG_PANEL, "340,30 60x20", "538,60 100x32",
      sheet=option_radio, text="x5"),

    # digital laser tool page
    W("pageModeSettingsDigitalLaser", "QWidget", "stackedWidgetModeSettings", "page", "page",
      sheet=tool_page("pageModeSettingsDigitalLaser")),
    W("label_23", "QLabel", "pageModeSettingsDigitalLaser", *g(CAPTION_LASER), sheet=label_text,
      text="数码激光颜色选择", en="Digital Laser"),
    W("frame_6", "QFrame", "pageModeSettingsDigitalLaser", *g(PREVIEW)),
    W("mLabelModeSettingsDigitalLaserBg", "QLabel", "frame_6", *g(PREVIEW_PICTURE),
      sheet=named_picture("QLabel", "mLabelModeSettingsDigitalLaserBg", ":/res1/pic.svg")),
    W("mLabelModeSettingsDigitalLaser", "QLabel", "frame_6", *g(PREVIEW_PICTURE),
      sheet="QLabel{background-color:#00000000;}"),
    W("mLabelModeSettingsDigitalLaserTest", "QLabel", "frame_6", "220,100 24x24", "352,160 38x38",
      sheet=dot("12px", "19px")),
    W(LASER_PANEL, "QFrame", "pageModeSettingsDigitalLaser", *g(VALUE_PANEL_LASER),
      sheet=value_panel(LASER_PANEL, "rgb(42,54,66)")),
    W("label_26", "QLabel", LASER_PANEL, "5,27 24x24", "20,53 38x38", sheet=picture(":/res1/image_color.svg")),
    W("frameSliderDigitalLaser", "QFrame", LASER_PANEL, "35,30 313x18", "68,58 480x28"),
    W("mSliderDigitalLaserColor", "QLabel", "frameSliderDigitalLaser", "0,7 313x4", "0,10 480x10",
      sheet=laser_strip),
    W("mSliderDigitalLaser", "ColorSlider", "frameSliderDigitalLaser", "0,0 313x19", "0,0 480x30",
      sheet=colour_slider, orientation="Qt::Horizontal", maximum=F(284, 455), pageStep=1),
    W("mLabelDigitalLaserCurColor", "QLabel", LASER_PANEL, "359,26 26x26", "565,52 40x40",
      sheet=dot("13px", "19px")),

    # physical laser tool page
    W("pageModeSettingsPhysicalLaser", "QWidget", "stackedWidgetModeSettings", "page", "page",
      sheet=tool_page("pageModeSettingsPhysicalLaser")),
    W("label_24", "QLabel", "pageModeSettingsPhysicalLaser", *g(CAPTION_LASER), sheet=label_text,
      text="物理激光亮度选择", en="Brightness"),
    W("frame_7", "QFrame", "pageModeSettingsPhysicalLaser", *g(PREVIEW)),
    W("mLabelModeSettingsPhysicalLaserBg", "QLabel", "frame_7", *g(PREVIEW_PICTURE),
      sheet=named_picture("QLabel", "mLabelModeSettingsPhysicalLaserBg", ":/res1/pic.svg")),
    W(LASER_PICTURE, "QLabel", "frame_7", "20,80 131x171", "30,130 195x255",
      sheet=picture(":/res2/image_red_laser.svg")),
    W("frame_8", "QFrame", "pageModeSettingsPhysicalLaser", *g(VALUE_PANEL_LASER),
      sheet=value_panel("frame_8", "rgb(42,54,66)", radius_2k="10px")),
    W("mRadioButtonPhysicalLaserLevel1", "QRadioButton", "frame_8", "50,30 101x20", "90,60 170x32",
      sheet=option_radio, text="1挡", en="1st Level"),
    W("mRadioButtonPhysicalLaserLevel2", "QRadioButton", "frame_8", "177,30 101x20", "275,60 170x32",
      sheet=option_radio, text="2挡", en="2nd Level"),
    W("mRadioButtonPhysicalLaserLevel3", "QRadioButton", "frame_8", "300,30 101x20", "463,60 170x32",
      sheet=option_radio, text="3挡", en="3rd Level"),

    # cursor-speed panel
    W("frameMouseResolution", "QFrame", "pageGeneralSettings", "14,170 350x108", "22,273 560x172",
      sheet=named_panel("QFrame", "frameMouseResolution"),
      zorder=F(["label_8", "mSliderMouseResolution", "label_9", "label_10", "pushButton", "mEditCurValue",
                "mEditSetValue2", "mEditCurValue2", "label1", "label2", "label3"], None)),
    W("label_8", "QLabel", "frameMouseResolution", "15,8 300x28", "24,12 480x44", sheet=label_text,
      text="光标移动速度", en="Cursor Speed"),
    W("mSliderMouseResolution", "QSlider", "frameMouseResolution", "16,45 317x19", "25,72 507x30",
      sheet=value_slider, orientation="Qt::Horizontal", minimum=0, maximum=16, singleStep=1, pageStep=1,
      value=1, sliderPosition=F(None, 1)),
    W("label_9", "QLabel", "frameMouseResolution", "15,70 51x31", "24,112 81x49", sheet=label_text,
      text="慢", en="Slow"),
    W("label_10", "QLabel", "frameMouseResolution", "280,70 51x31", "448,112 81x49", sheet=label_text,
      text="快", en="Fast", alignment=ALIGN_RIGHT_VCENTER),
    W("mEditCurValue2", "QLineEdit", "frameMouseResolution", "200,10 41x31", "320,16 65x49",
      sheet=test_edit("mEditCurValue2"), text="23", readOnly=True, alignment=ALIGN_CENTER),
    W("mEditCurValue", "QLineEdit", "frameMouseResolution", "300,10 41x31", "464,16 65x49",
      sheet=test_edit("mEditCurValue"), text="23", readOnly=True, alignment=ALIGN_CENTER),
    W("mEditSetValue2", "QLineEdit", "frameMouseResolution", "200,70 41x31", "320,110 65x49",
      sheet=test_edit("mEditSetValue2"), text="12", alignment=ALIGN_CENTER),
    W("pushButton", "QPushButton", "frameMouseResolution", "250,70 51x31", "410,110 75x51", text="配置"),
    W("label1", "QLabel", "frameMouseResolution", "160,10 41x31", "246,20 71x41", sheet=test_label, text="光标："),
    W("label2", "QLabel", "frameMouseResolution", "260,10 41x31", "390,20 71x41", sheet=test_label, text="功能："),
    W("label3", "QLabel", "frameMouseResolution", "160,70 41x31", "246,112 71x41", sheet=test_label, text="光标："),

    # countdown panel
    W("frameCountdown", "QFrame", "pageGeneralSettings", "14,290 350x128", "22,464 560x204",
      sheet=named_panel("QFrame", "frameCountdown")),
    W("label_11", "QLabel", "frameCountdown", "15,8 101x28", "24,12 161x44", sheet=label_text,
      text="倒计时", en="Timer"),
    W("mEditCountdownTime", "QLineEdit", "frameCountdown", "188,10 90x30", "300,16 144x48",
      sheet=countdown_edit, alignment=ALIGN_CENTER),
    W("mLabelTime", "QLabel", "frameCountdown", "288,10 41x30", "460,16 66x48",
      sheet=lambda f: "font:%s %s;\ncolor:#D8D8D8;" % ("24px" if big(f) else "15px", HAN), text="分钟", en="min"),
    W("mButtonShowBlackScreen", "QPushButton", "frameCountdown", "16,77 150x30", "25,123 240x48",
      sheet=accent, text="黑屏显示", en="Black Screen"),
    W("mButtonStartCountdown", "QPushButton", "frameCountdown", "182,77 150x30", "291,123 240x48",
      sheet=accent, text="开启倒计时", en="Start"),
    W("mEditShakeTime", "QLineEdit", "frameCountdown", "120,10 61x31", "192,16 97x48",
      sheet=test_edit("mEditShakeTime"), text="10", alignment=ALIGN_CENTER),
    W("mButtonShake", "QPushButton", "frameCountdown", "40,40 61x30", "64,64 98x48", sheet=shake_button,
      text="震动"),

    # tool list
    W("stackedWidgetPenSettings", "QStackedWidget", "pageGeneralSettings", "14,12 350x150", "22,19 560x245",
      currentIndex=1),
    W("pageV0", "QWidget", "stackedWidgetPenSettings", "page", "page",
      sheet=F("QWidget#pageV0{background-color:#182533;}", "QWidget#pageV0{background-color: rgb(24,37,51);}")),
    W("frameGSMode", "QFrame", "pageV0", "0,0 350x150", "0,0 560x245",
      sheet=F("QFrame#frameGSMode{background-color:#182533;}", "")),
    W(ROW_V0[0], "QFrame", "frameGSMode", "0,0 350x47", "0,0 560x75", sheet=row_frame(ROW_V0[0])),
    W("label", "QLabel", ROW_V0[0], "315,9 30x30", "500,12 50x50", sheet=picture(":/res1/image_arrow.svg")),
    W("mButtonModeSettingsSplotlight", "QPushButton", ROW_V0[0], "0,0 350x47", "0,0 560x75",
      sheet=row_button("14px", "24px"), text="聚光灯", en="Spotlight", iconSize=(24, 24)),
    W(ROW_V0[1], "QFrame", "frameGSMode", "0,50 350x47", "0,80 560x75", sheet=row_frame(ROW_V0[1])),
    W("label_2", "QLabel", ROW_V0[1], "315,8 30x31", "500,12 50x50", sheet=picture(":/res1/image_arrow.svg")),
    W("mButtonModeSettingsMagnifier", "QPushButton", ROW_V0[1], "0,0 350x47", "0,0 560x75",
      sheet=row_button("14px", "24px"), text="放大镜", en="Magnifier", iconSize=(24, 24)),
    W(ROW_V0[2], "QFrame", "frameGSMode", "0,100 350x47", "0,160 560x75", sheet=row_frame(ROW_V0[2])),
    W("label_3", "QLabel", ROW_V0[2], "315,8 30x31", "500,12 50x50", sheet=picture(":/res1/image_arrow.svg")),
    W("mButtonModeSettingsDigitalLaser", "QPushButton", ROW_V0[2], "0,0 350x47", "0,0 560x75",
      sheet=row_button("14px", "24px"), text="数码激光", en="Digital Laser", iconSize=(24, 24)),
    W("pageV1", "QWidget", "stackedWidgetPenSettings", "page", "page",
      sheet=F("QWidget#pageV1{background-color:#182533;}", "QWidget#pageV1{background-color: rgb(24,37,51);}")),
    W("frameGSModeV1", "QFrame", "pageV1", "0,0 350x150", "0,0 560x245",
      sheet=F("QFrame#frameGSModeV1{background-color:#182533;}", "")),
    W(ROW_V1[0], "QFrame", "frameGSModeV1", "0,0 350x46", "0,0 560x74", sheet=row_frame(ROW_V1[0])),
    W("label_5", "QLabel", ROW_V1[0], "315,8 30x30", "500,12 50x50", sheet=picture(":/res1/image_arrow.svg")),
    W("mButtonModeSettingsSplotlightV1", "QPushButton", ROW_V1[0], "0,0 350x46", "0,0 560x74",
      sheet=row_button("64px", "128px"), text="聚光灯", en="Spotlight", iconSize=(24, 24)),
    W("mCheckBoxSplotlight", "QCheckBox", ROW_V1[0], "16,13 36x20", "24,21 57x32", sheet=switch),
    W(ROW_V1[1], "QFrame", "frameGSModeV1", "0,50 350x46", "0,80 560x74", sheet=row_frame(ROW_V1[1])),
    W("label_6", "QLabel", ROW_V1[1], "315,8 30x30", "500,12 50x50", sheet=picture(":/res1/image_arrow.svg")),
    W("mButtonModeSettingsMagnifierV1", "QPushButton", ROW_V1[1], "0,0 350x46", "0,0 560x74",
      sheet=row_button("64px", "128px"), text="放大镜", en="Magnifier", iconSize=(24, 24)),
    W("mCheckBoxMagnifier", "QCheckBox", ROW_V1[1], "16,13 36x20", "24,21 57x32", sheet=switch),
    W(ROW_V1[2], "QFrame", "frameGSModeV1", "0,100 350x46", "0,160 560x74", sheet=row_frame(ROW_V1[2])),
    W("label_7", "QLabel", ROW_V1[2], "315,8 30x30", "500,12 50x50", sheet=picture(":/res1/image_arrow.svg")),
    W("mButtonModeSettingsDigitalLaserV1", "QPushButton", ROW_V1[2], "0,0 350x46", "0,0 560x74",
      sheet=row_button("64px", "128px"), text="数码激光", en="Digital Laser", iconSize=(24, 24)),
    W("mCheckBoxDigitalLaser", "QCheckBox", ROW_V1[2], "16,13 36x20", "24,21 57x32", sheet=switch),

    # --- function page -------------------------------------------------------------
    W("pageFunction", "QWidget", "stackedWidget", "page", "page", sheet=page_sheet("pageFunction")),
    W("mLabelFunction", "QLabel", "pageFunction", "0,0 800x499", "0,0 1280x798", alignment=ALIGN_CENTER,
      sheet=F("image: url(:/res2/manual_tx300_en_red.svg);", "image: url(:/res2/manual_tx300_zh_red.svg);")),
    W("frameS5", "QFrame", "pageFunction", "510,43 240x64", "810,50 355x97", sheet=key_frame("frameS5")),
    W("stackedWidgetS5Click", "QStackedWidget", "frameS5", "3,3 234x28", "5,5 345x42"),
    W("stackedWidgetS5LongPress", "QStackedWidget", "frameS5", "3,33 234x28", "5,50 345x42"),
    W("frameS6", "QFrame", "pageFunction", "510,198 240x83", "810,310 355x106", sheet=key_frame("frameS6")),
    W("stackedWidgetS6LongPress", "QStackedWidget", "frameS6", "3,33 234x47", "5,50 345x61"),
    W("stackedWidgetS6Click", "QStackedWidget", "frameS6", "3,3 234x28", "5,5 345x42"),

    # --- file sharing page -----------------------------------------------------------
    W("pageFileShare", "QWidget", "stackedWidget", "page", "page", sheet=page_sheet("pageFileShare")),
    W("stackedWidgetFileShare", "QStackedWidget", "pageFileShare", "0,0 800x499", "0,0 1280x798",
      currentIndex=0),
    W("pageLocalFile", "QWidget", "stackedWidgetFileShare", "page", "page",
      sheet=F("QWidget#pageLocalFile{background-color:#182533; border-radius: 10px;}",
              "QWidget#pageLocalFile{background-color:#182533;}")),
    W("frameLocalFile0", "QFrame", "pageLocalFile", "16,12 350x50", "25,19 560x80", sheet=panel),
    W("label_39", "QLabel", "frameLocalFile0", "16,10 271x31", "25,16 433x49", sheet=label_text_15,
      text="黑屏时显示二维码"),
    W("mCheckBoxLocalFileShowQRCode", "QCheckBox", "frameLocalFile0", "296,15 36x20", "473,24 57x32",
      sheet=qr_switch(scaled=False)),
    W("frameLocalFile2", "QFrame", "pageLocalFile", "376,12 411x406", "601,19 657x650", sheet=panel),
    W("textBrowser", "QLabel", "frameLocalFile2", "20,185 380x40", "30,245 590x40", sheet=note,
      text="4、同一个文件重新上传，需点击“分享文件”重新生成分享码。",
      en="4. Re-uploading the same file requires a new sharing code.", alignment=ALIGN_LEFT_TOP, wordWrap=True),
    W("textBrowser_3", "QLabel", "frameLocalFile2", "20,20 380x20", "30,30 590x20", sheet=note,
      text="提示：", en="Notes:", alignment=ALIGN_LEFT_TOP, wordWrap=True),
    W("textBrowser_4", "QLabel", "frameLocalFile2", "20,50 380x20", "30,70 590x20", sheet=note,
      text="1、分享文件大小勿超过10MB。", en="1. The file should not exceed 10MB.",
      alignment=ALIGN_LEFT_TOP, wordWrap=True),
    W("textBrowser_8", "QLabel", "frameLocalFile2", "20,85 380x40", "30,110 590x56", sheet=note,
      text="2、本地文件是指储存在本电脑的资料，上传前请确认本电脑网络可正常使用。",
      en="2. Make sure the network is available when uploading local files.",
      alignment=ALIGN_LEFT_TOP, wordWrap=True),
    W("textBrowser_9", "QLabel", "frameLocalFile2", "20,135 380x41", "30,175 590x56", sheet=note,
      text="3、上传文件分享有效期为24小时，过期需要重新上传并点击“分享文件”生成新的分享码。",
      en='3. The uploaded file is only valid for 24 hours. If it expires, you need to upload it again and '
         'click "Share" to generate a new sharing code.',
      alignment=ALIGN_LEFT_TOP, wordWrap=True),
    W("frameLocalFile1", "QFrame", "pageLocalFile", "16,12 350x406", "25,19 560x650",
      sheet=F("QFrame#frameLocalFile1{background-color: rgb(34, 46, 60); border-radius: 10px;}",
              "background-color: rgb(34, 46, 60);\nborder-radius:20px;")),
    W("label_52", "QLabel", "frameLocalFile1", "16,10 71x31", "25,16 113x49", sheet=label_text,
      text="本地文件", en="Local File"),
    W("mTextEditLocalFileURL", "QTextEdit", "frameLocalFile1", "100,16 235x65", "160,28 376x104",
      # The text stays left of the browse button, which lies over the field's
      # right end: from the button's left edge to the field's right edge.
      sheet=input_sheet("QTextEdit", family_font=True, right_pad=F(29, 43), radius_2k="4px"),
      html=LOCAL_URL_HTML, placeholderText="请输入文件URL地址", placeholder_en="Please enter the file URL address"),
    W("mButtonLocalFileAdd", "QPushButton", "frameLocalFile1", "306,21 24x24", "493,33 38x38", sheet=points_button),
    W("mButtonLocalFileUpload", "QPushButton", "frameLocalFile1", "16,107 150x30", "28,171 240x48",
      sheet=accent, text="上传", en="Upload"),
    W("mButtonLocalFileShare", "QPushButton", "frameLocalFile1", "185,107 150x30", "296,171 240x48",
      sheet=accent, text="分享文件", en="Share"),
    W("pageOnlineFile", "QWidget", "stackedWidgetFileShare", "page", "page", sheet=page_sheet("pageOnlineFile")),
    W("frameOnlineFile0", "QFrame", "pageOnlineFile", "16,12 350x50", "25,19 560x80", sheet=panel_1920_59),
    W("label_42", "QLabel", "frameOnlineFile0", "16,10 271x31", "25,16 433x49", sheet=plain_label,
      text="黑屏时显示二维码"),
    W("mCheckBoxOnlineFileShowQRCode", "QCheckBox", "frameOnlineFile0", "296,15 36x20", "473,24 57x32",
      sheet=qr_switch(scaled=True)),
    W("frameOnlineFile2", "QFrame", "pageOnlineFile", "376,12 411x406", "601,19 657x650", sheet=panel_1920_59),
    W("textBrowser_2", "QTextBrowser", "frameOnlineFile2", "19,15 370x430", "25,24 592x688",
      sheet="border:0px; font:13px; color:#d8d8d8;", html=ONLINE_NOTES_HTML),
    W("frameOnlineFile1", "QFrame", "pageOnlineFile", "16,74 350x344", "25,118 560x550", sheet=panel_1920_59),
    W("label_54", "QLabel", "frameOnlineFile1", "16,10 71x31", "25,16 113x49", sheet=plain_label,
      text="文件地址", en="File Path"),
    W("mTextEditOnlineFileURL", "QTextEdit", "frameOnlineFile1", "100,16 235x65", "160,28 376x104",
      sheet=input_sheet("QTextEdit"), placeholderText="请输入文件URL地址",
      placeholder_en="Please enter the file URL address"),
    W("label_55", "QLabel", "frameOnlineFile1", "16,93 71x31", "25,148 113x49", sheet=plain_label,
      text="提取密码"),
    W("mEditOnlineFilePassword", "QLineEdit", "frameOnlineFile1", "100,93 100x30", "160,148 160x48",
      sheet=input_sheet("QLineEdit")),
    W("mButtonOnlineFileUpload", "QPushButton", "frameOnlineFile1", "16,149 150x30", "25,238 240x48",
      sheet=accent_no_family, text="上传", en="Upload"),
    W("mButtonOnlineFileShare", "QPushButton", "frameOnlineFile1", "185,149 150x30", "296,238 240x48",
      sheet=accent_no_family, text="分享文件", en="Share"),

    # --- support page ----------------------------------------------------------------
    W("pageSupportAndService", "QWidget", "stackedWidget", "page", "page",
      sheet=page_sheet("pageSupportAndService")),
    W("frameSSCompanyInfo", "QFrame", "pageSupportAndService", "376,12 411x406", "601,19 657x650",
      sheet=panel_1920_59,
      zorder=["label_35", "label_33", "label_34", "label_36", "mLabelTel1", "mLabelTel", "mLabelEmail1",
              "mLabelEmail"]),
    W("label_33", "QLabel", "frameSSCompanyInfo", "150,20 251x31", "240,30 401x49", sheet=label_text,
      text=COMPANY[0], en=COMPANY[1]),
    W("label_34", "QLabel", "frameSSCompanyInfo", "20,20 101x31", "32,32 161x49", sheet=label_text,
      text="开发商", en="Developer"),
    W("label_35", "QLabel", "frameSSCompanyInfo", "150,68 251x65", "240,108 401x104", sheet=label_text,
      text=ADDRESS[0], en=ADDRESS[1], alignment=ALIGN_LEFT_TOP, wordWrap=True),
    W("label_36", "QLabel", "frameSSCompanyInfo", "20,62 101x31", "32,99 161x49", sheet=label_text,
      text="地    址", en="Address"),
    W("mLabelTel1", "QLabel", "frameSSCompanyInfo", "150,100 251x31", "240,160 401x49",
      sheet=accent_colour_label, text=PHONE),
    W("mLabelTel", "QLabel", "frameSSCompanyInfo", "20,100 101x31", "32,160 161x49", sheet=label_text,
      text="联系电话", en="Tel"),
    W("mLabelEmail1", "QLabel", "frameSSCompanyInfo", "150,140 251x31", "240,224 401x49",
      sheet=accent_colour_label, text=EMAIL),
    W("mLabelEmail", "QLabel", "frameSSCompanyInfo", "20,140 101x31", "32,224 161x49", sheet=label_text,
      text="客服邮箱", en="Email"),
    W("frameSSAutoStart", "QFrame", "pageSupportAndService", "16,12 350x50", "25,19 560x80", sheet=panel),
    W("label_27", "QLabel", "frameSSAutoStart", "16,10 271x31", "25,16 433x49", sheet=label_text,
      text="电脑开机自动运行", en="Auto-run"),
    W("mCheckBoxAutoStart", "QCheckBox", "frameSSAutoStart", "296,15 36x20", "473,24 57x32", sheet=switch),
    W("frameSSViewLanguage", "QFrame", "pageSupportAndService", "16,74 350x50", "25,118 560x80", sheet=panel,
      zorder=["mButtonSelectViewLanguage"]),
    W("label_28", "QLabel", "frameSSViewLanguage", "16,10 221x31", "25,16 353x49", sheet=label_text,
      text="语言设置", en="Language"),
    W("mButtonSelectViewLanguage", "QPushButton", "frameSSViewLanguage", "255,13 81x24", "408,20 120x40",
      sheet=language_button, text="中文", en="Chinese"),
    W("mButtonSelectViewLanguage1", "QPushButton", "frameSSViewLanguage", "315,18 14x14", "504,29 22x22",
      sheet="QPushButton{border:0px solid gray; image: url(:/res1/image_triagle_white.svg);}"),
    W("frameSSVersionInfo", "QFrame", "pageSupportAndService", "16,136 350x281", "25,217 560x450", sheet=panel),
    W("mButtonCheckUpdate", "QPushButton", "frameSSVersionInfo", "16,105 150x30", "25,168 240x48",
      sheet=accent, text="检查更新", en="Check for updates"),
    W("label_29", "QLabel", "frameSSVersionInfo", "16,15 141x31", "25,24 225x49", sheet=label_text,
      text="软件版本", en="Version"),
    W("mLabelShowVersion", "QLabel", "frameSSVersionInfo", "170,15 91x31", "272,24 231x49", sheet=label_text,
      text="1.0.3"),
    W("label_31", "QLabel", "frameSSVersionInfo", "16,55 121x31", "25,88 193x49", sheet=label_text,
      text="下载地址", en="Download"),
    W("label_32", "QLabel", "frameSSVersionInfo", "170,55 131x31", "272,88 251x49", sheet=accent_colour_label,
      text=WEB, alignment=ALIGN_LEFT_VCENTER),

    # --- status strip, over the bottom of every page ------------------------------------
    W("frameDongleRemind", "QFrame", "bg", "14,530 773x55", "22,846 1236x88",
      sheet=F("QWidget#frameDongleRemind{background-color: rgb(34, 46, 59); border-radius: 10px;}",
              "background-color: rgb(34, 46, 60);\nborder-radius:20px;")),
    W("mLabelDeviceStatus", "QLabel", "frameDongleRemind", "16,15 691x28", "25,24 1121x44", sheet=status_text,
      text="翻页笔未连接，请插入接收器或", en="Pointer disconnected. Please plug in the receiver or"),
    W("mButtonUseBleConnect", "QPushButton", "frameDongleRemind", "230,15 171x28", "370,24 311x44",
      sheet=link_button, text="使用蓝牙连接", en="connect via Bluetooth"),
]
