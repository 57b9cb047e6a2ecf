#!/usr/bin/env python3
"""Writes the main window's two forms and their lookup from one table.

Reads scripts/mainwindow_form_table.py and writes
  src/Widget/MainWindow1920.ui, src/Widget/MainWindow2k.ui
  src/Widget/MainWindowForm.h, src/Widget/MainWindowForm.cpp
and the MainWindow1920 / MainWindow2k contexts of src/res_lang/lang_En.ts.
The build does not run this script: rerun it after editing the table and
commit what it writes.
"""

import os
import re
import shutil
import subprocess
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mainwindow_form_table as T  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
WIDGET_DIR = os.path.join(ROOT, "src", "Widget")
TS_FILE = os.path.join(ROOT, "src", "res_lang", "lang_En.ts")

CUSTOM = {
    "ColorSlider": ("QSlider", "ColorSlider.h"),
    "ModeRegionWidget": ("QWidget", "ModeRegionWidget.h"),
}

# Property order as Designer writes it; anything else follows.
ORDER = ["geometry", "styleSheet", "frameShape", "frameShadow", "text", "iconSize", "alignment", "wordWrap",
         "readOnly", "checked", "html", "placeholderText", "minimum", "maximum", "singleStep", "pageStep",
         "value", "sliderPosition", "orientation", "currentIndex"]


class Node:
    def __init__(self, row, family):
        self.row = row
        self.family = family
        self.name = T.pick(row.name, family)
        self.kind = row.kind
        self.parent = T.pick(row.parent, family) if row.parent else None
        self.geometry = row.geometry[family]
        self.children = []

    def prop(self, key, default=None):
        value = self.row.props.get(key, default)
        return T.pick(value, self.family) if value is not None else None


def tree(family):
    nodes = {}
    roots = []
    for row in T.ROWS:
        if row.geometry[family] is None:
            continue
        node = Node(row, family)
        if not node.name:
            raise SystemExit("row without a name in the %s form" % family)
        if node.name in nodes:
            raise SystemExit("%s twice in the %s form" % (node.name, family))
        nodes[node.name] = node
        if node.parent is None:
            roots.append(node)
        else:
            if node.parent not in nodes:
                raise SystemExit("%s: parent %s comes later or is missing (%s form)" % (node.name, node.parent,
                                                                                     family))
            nodes[node.parent].children.append(node)
    return roots, nodes


def rect(text):
    m = re.fullmatch(r"(-?\d+),(-?\d+) (\d+)x(\d+)", text)
    if not m:
        raise SystemExit("bad geometry %r" % text)
    return tuple(int(v) for v in m.groups())


def string(value, translatable=True):
    notr = "" if translatable else ' notr="true"'
    return "<string%s>%s</string>" % (notr, escape(value))


def properties(node):
    props = {}
    if node.geometry not in ("central", "page"):
        x, y, w, h = rect(node.geometry)
        props["geometry"] = "<rect>\n <x>%d</x>\n <y>%d</y>\n <width>%d</width>\n <height>%d</height>\n</rect>" % (
            x, y, w, h)
    sheet = node.prop("sheet")
    if sheet is not None:
        props["styleSheet"] = string(sheet, translatable=False)
    if node.kind == "QFrame":
        props["frameShape"] = "<enum>QFrame::StyledPanel</enum>"
        props["frameShadow"] = "<enum>QFrame::Raised</enum>"
    for key in ("text", "placeholderText", "html"):
        value = node.prop(key)
        if value is not None:
            props[key] = string(value)
    size = node.prop("iconSize")
    if size is not None:
        props["iconSize"] = "<size>\n <width>%d</width>\n <height>%d</height>\n</size>" % size
    align = node.prop("alignment")
    if align is not None:
        props["alignment"] = "<set>%s</set>" % align
    for key in ("wordWrap", "readOnly", "checked"):
        value = node.prop(key)
        if value is not None:
            props[key] = "<bool>%s</bool>" % ("true" if value else "false")
    for key in ("minimum", "maximum", "singleStep", "pageStep", "value", "sliderPosition", "currentIndex"):
        value = node.prop(key)
        if value is not None:
            props[key] = "<number>%d</number>" % value
    orientation = node.prop("orientation")
    if orientation is not None:
        props["orientation"] = "<enum>%s</enum>" % orientation
    known = set(ORDER) | {"sheet", "en", "placeholder_en", "zorder"}
    unknown = set(node.row.props) - known
    if unknown:
        raise SystemExit("%s: unknown properties %s" % (node.name, sorted(unknown)))
    return [(key, props[key]) for key in ORDER if key in props]


def indent(text, depth):
    pad = " " * depth
    # A string's own lines are its value: padding them would put blanks
    # into the text (an "empty" rich-text field would hold them).
    if text.startswith("<string"):
        return pad + text
    return "\n".join(pad + line for line in text.split("\n"))


def write_widget(out, node, depth):
    pad = " " * depth
    native = ' native="true"' if node.kind in CUSTOM and CUSTOM[node.kind][0] == "QWidget" else ""
    out.append('%s<widget class="%s" name="%s"%s>' % (pad, node.kind, node.name, native))
    for key, value in properties(node):
        out.append('%s <property name="%s">' % (pad, key))
        out.append(indent(value, depth + 2))
        out.append("%s </property>" % pad)
    for child in node.children:
        write_widget(out, child, depth + 1)
    zorder = node.prop("zorder")
    for name in zorder or []:
        if name not in [c.name for c in node.children]:
            raise SystemExit("%s: raises %s, which is not its child" % (node.name, name))
        out.append("%s <zorder>%s</zorder>" % (pad, name))
    out.append("%s</widget>" % pad)


def ui_text(family):
    roots, nodes = tree(family)
    window = T.pick(T.WINDOW["name"], family)
    w, h = (int(v) for v in T.pick(T.WINDOW["size"], family).split("x"))
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<ui version="4.0">', " <class>%s</class>" % window,
           ' <widget class="QMainWindow" name="%s">' % window,
           '  <property name="geometry">',
           "   <rect>\n    <x>0</x>\n    <y>0</y>\n    <width>%d</width>\n    <height>%d</height>\n   </rect>" % (w, h),
           "  </property>",
           '  <property name="windowTitle">', "   " + string(T.WINDOW["title"]), "  </property>"]
    central = [r for r in roots if r.name == "centralwidget"]
    if len(roots) != 1 or not central:
        raise SystemExit("the %s form needs exactly one root, centralwidget" % family)
    write_widget(out, central[0], 2)
    out.append(" </widget>")
    used = sorted({n.kind for n in nodes.values() if n.kind in CUSTOM})
    if used:
        out.append(" <customwidgets>")
        for kind in used:
            base, header = CUSTOM[kind]
            out.append("  <customwidget>\n   <class>%s</class>\n   <extends>%s</extends>\n   <header>%s</header>\n"
                       "  </customwidget>" % (kind, base, header))
        out.append(" </customwidgets>")
    out += [" <resources/>", " <connections/>", "</ui>", ""]
    return "\n".join(out), nodes


def form_header(all_nodes):
    members = {}
    for family in T.FAMILIES:
        for name, node in all_nodes[family].items():
            if name in members and members[name] != node.kind:
                raise SystemExit("%s is a %s in one form and a %s in the other" % (name, members[name], node.kind))
            members[name] = node.kind
    order = []
    for family in T.FAMILIES:
        for row in T.ROWS:
            name = T.pick(row.name, family)
            if name and row.geometry[family] is not None and name not in order:
                order.append(name)
    containers = sorted({n.parent for f in T.FAMILIES for n in all_nodes[f].values() if n.parent})
    kinds = sorted(set(members.values()))
    qt_kinds = [k for k in kinds if k not in CUSTOM]
    header = ["// Generated by scripts/mainwindow_forms.py from scripts/mainwindow_form_table.py; do not edit.",
              "#pragma once", ""]
    header += ["class %s;" % k for k in kinds]
    header += ["", "// One pointer per named widget of the main window's forms (either family),",
               "// null where the window's form has no such widget.",
               "struct MainWindowForm", "{"]
    for name in order:
        header.append("    %s* %s = nullptr;" % (members[name], name))
    header += ["",
               "    // Fills every pointer from the widget tree that a form's setupUi built",
               "    // on window. Only the form's own containers are searched, so widgets",
               "    // added later into the form (the key-function choosers) cannot shadow",
               "    // a form widget of the same name.",
               "    static MainWindowForm find(QWidget* window);", "};", ""]
    source = ["// Generated by scripts/mainwindow_forms.py from scripts/mainwindow_form_table.py; do not edit.",
              '#include "MainWindowForm.h"', ""]
    source += ["#include <%s>" % k for k in qt_kinds if k != "QWidget"]
    source += ['#include "%s"' % CUSTOM[k][1] for k in kinds if k in CUSTOM]
    source += ["", "#include <QHash>", "#include <QSet>", "", "namespace {", "",
               "// Widgets of the forms that hold other form widgets.",
               "const QSet<QString>& containers()", "{", "    static const QSet<QString> names {"]
    for name in containers:
        source.append('        QStringLiteral("%s"),' % name)
    source += ["    };", "    return names;", "}", "",
               "void collect(QObject* parent, QHash<QString, QWidget*>& found)", "{",
               "    for (QObject* child : parent->children()) {",
               "        QWidget* widget = qobject_cast<QWidget*>(child);",
               "        if (!widget)", "            continue;",
               "        const QString name = widget->objectName();",
               "        if (name.isEmpty())", "            continue;",
               "        if (!found.contains(name))", "            found.insert(name, widget);",
               "        if (containers().contains(name))", "            collect(widget, found);", "    }", "}", "",
               "} // namespace", "",
               "MainWindowForm MainWindowForm::find(QWidget* window)", "{",
               "    MainWindowForm form;", "    if (!window)", "        return form;",
               "    QHash<QString, QWidget*> found;", "    collect(window, found);"]
    for name in order:
        source.append('    form.%s = qobject_cast<%s*>(found.value(QStringLiteral("%s")));' % (name, members[name],
                                                                                             name))
    source += ["    return form;", "}", ""]
    return "\n".join(header), "\n".join(source), members


def form_messages(family, nodes):
    messages = [(T.WINDOW["title"], T.WINDOW["title_en"])]
    for node in nodes.values():
        for key, en_key in (("text", "en"), ("placeholderText", "placeholder_en")):
            text, en = node.prop(key), node.prop(en_key)
            if text is not None and en is not None and (text, en) not in messages:
                messages.append((text, en))
    return messages


def ts_escape(text):
    return escape(text, {'"': "&quot;"})


MESSAGE = re.compile(r"[ \t]*<message>\s*<source>(.*?)</source>.*?</message>\n", re.S)


def ts_context(name, messages, kept=()):
    """The context block with the form's messages first, then the ones other
    code put into the same context (kept as they stand)."""
    out = ["<context>", "    <name>%s</name>" % name]
    for text, en in messages:
        out += ["    <message>", "        <source>%s</source>" % ts_escape(text),
                "        <translation>%s</translation>" % ts_escape(en), "    </message>"]
    block = "\n".join(out) + "\n"
    for message in kept:
        block += message
    return block + "</context>\n"


def update_ts(contexts):
    with open(TS_FILE, encoding="utf-8") as f:
        ts = f.read()
    for name, messages in contexts:
        pattern = re.compile(r"<context>\s*<name>%s</name>.*?</context>\n" % re.escape(name), re.S)
        found = pattern.search(ts)
        if found:
            ours = {ts_escape(text) for text, _ in messages}
            kept = [m.group(0) for m in MESSAGE.finditer(found.group(0)) if m.group(1) not in ours]
            block = ts_context(name, messages, kept)
            ts = ts[:found.start()] + block + ts[found.end():]
        else:
            ts = ts.replace("</TS>", ts_context(name, messages) + "</TS>")
    with open(TS_FILE, "w", encoding="utf-8") as f:
        f.write(ts)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    all_nodes = {}
    blocks = []
    for family in T.FAMILIES:
        text, nodes = ui_text(family)
        all_nodes[family] = nodes
        write(os.path.join(WIDGET_DIR, "MainWindow%s.ui" % family), text)
        blocks.append((T.pick(T.WINDOW["name"], family), form_messages(family, nodes)))
        print("MainWindow%s.ui: %d widgets" % (family, len(nodes)))
    header, source, members = form_header(all_nodes)
    write(os.path.join(WIDGET_DIR, "MainWindowForm.h"), header)
    write(os.path.join(WIDGET_DIR, "MainWindowForm.cpp"), source)
    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", os.path.join(WIDGET_DIR, "MainWindowForm.h"),
                        os.path.join(WIDGET_DIR, "MainWindowForm.cpp")], check=True, cwd=ROOT)
    update_ts(blocks)
    print("MainWindowForm: %d pointers" % len(members))


if __name__ == "__main__":
    main()
