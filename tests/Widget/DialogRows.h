#pragma once

// The window conventions of every dialog class: one row per class, shared by
// the conventions test. A new dialog is one more line in dialogRows().

#include <QSize>
#include <QVector>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <utility>

namespace DialogRowsDetail {
template<class T, class = void> struct HasInstance : std::false_type
{
};
template<class T> struct HasInstance<T, std::void_t<decltype(T::instance(nullptr))>> : std::true_type
{
};
template<class T, class = void> struct HasRetranslate : std::false_type
{
};
template<class T>
struct HasRetranslate<T, std::void_t<decltype(std::declval<T&>().retranslate())>> : std::true_type
{
};
} // namespace DialogRowsDetail

enum DialogTrait {
    Accessor = 0x01, // static instance(parent)
    Retranslate = 0x02, // retranslate() re-applies the form's texts
    Drag = 0x08, // dragging the background moves the window
    BaseHandlers = 0x10, // the QWidget mouse handlers see every event too
    FixedSize = 0x20, // minimum size = maximum size
};

struct DialogRow
{
    const char* name;
    std::function<QWidget*()> make; // a fresh object, owned by the caller
    std::function<QWidget*(QWidget*)> instance; // null when the class has none
    std::function<void(QWidget*)> retranslate; // null when the class has none
    Qt::WindowFlags flags;
    QVector<Qt::WidgetAttribute> attributes;
    QSize size;
    int traits;
};

template<class T>
DialogRow dialogRow(const char* name, Qt::WindowFlags flags, QVector<Qt::WidgetAttribute> attributes,
                    QSize size, int traits)
{
    DialogRow row {
        name, [] { return static_cast<QWidget*>(new T); }, {}, {}, flags, std::move(attributes), size, traits
    };
    if constexpr (DialogRowsDetail::HasInstance<T>::value)
        row.instance = [](QWidget* parent) {
            return static_cast<QWidget*>(T::instance(parent));
        };
    if constexpr (DialogRowsDetail::HasRetranslate<T>::value)
        row.retranslate = [](QWidget* w) {
            static_cast<T*>(w)->retranslate();
        };
    return row;
}

const QVector<DialogRow>& dialogRows();
