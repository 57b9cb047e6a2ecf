// A native Wayland window that prints the keys it gets, one per line:
// "shown" once mapped, "active" when the compositor gives it the focus, then
// "press 37", "release 37" (xkb keycodes).

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdio>

namespace {

class KeyLog : public QWidget
{
protected:
    void showEvent(QShowEvent*) override { say("shown"); }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange && isActiveWindow())
            say("active");
        QWidget::changeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override { key("press", event); }
    void keyReleaseEvent(QKeyEvent* event) override { key("release", event); }

private:
    static void say(const char* text)
    {
        std::printf("%s\n", text);
        std::fflush(stdout);
    }

    // A key held past the repeat delay on a busy machine repeats; only the
    // real presses and releases count.
    static void key(const char* kind, QKeyEvent* event)
    {
        if (event->isAutoRepeat())
            return;
        std::printf("%s %u\n", kind, event->nativeScanCode());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    KeyLog window;
    window.setWindowTitle(QStringLiteral("keylog"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
