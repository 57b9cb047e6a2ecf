// A stand-in for the slideshow program in a process of its own: a full-screen
// window that takes the keyboard focus and prints every key press it gets as
// one line ("Ctrl+67"), after a first line "ready".
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace {

class KeySink : public QWidget
{
protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        std::printf("%s%d\n", e->modifiers() & Qt::ControlModifier ? "Ctrl+" : "", e->key());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    KeySink sink;
    sink.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    sink.setGeometry(0, 0, 1920, 1080);
    sink.show();
    sink.activateWindow();
    if (!QTest::qWaitForWindowExposed(&sink) || !QTest::qWaitForWindowActive(&sink))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
