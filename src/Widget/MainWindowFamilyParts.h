#pragma once

#include "MainWindowFamily.h"

#include <QMainWindow>
#include <QString>

// The entries of a family table that differ only by the family's classes;
// each family instantiates them with its own form, choosers and dialogs.

template<class Form> class MainWindowFormOf : public MainWindowUi
{
public:
    explicit MainWindowFormOf(QMainWindow* window) { mForm.setupUi(window); }
    void retranslate(QMainWindow* window) override { mForm.retranslateUi(window); }

private:
    Form mForm;
};

template<class Form> std::unique_ptr<MainWindowUi> setupMainWindowForm(QMainWindow* window)
{
    return std::make_unique<MainWindowFormOf<Form>>(window);
}

template<class Chooser> KeyFuncChooser* createKeyFuncChooser()
{
    return new Chooser(nullptr);
}

template<class Chooser> void setKeyFuncChooserTitle(KeyFuncChooser* chooser, const QString& title)
{
    static_cast<Chooser*>(chooser)->setTitle(title);
}

template<class Base, class Window> Base* familyInstance()
{
    return Window::instance(nullptr);
}
