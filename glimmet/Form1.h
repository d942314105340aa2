#pragma once

#include "PictureCapture.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace kit {
class Dialogs;
}

namespace glimmet {

class CaptureSystem;
class Dialog;

// The main window: the picture saved last, its file name, Info and Close.
class Form1 final : public QWidget {
    Q_OBJECT
public:
    // folder: where the pictures go; empty for the current working directory.
    Form1(CaptureSystem &system, kit::Dialogs &dialogs, const QString &folder = {},
          QWidget *parent = nullptr);
    ~Form1() override;

    // The capture step the window runs; the controls are found by their names.
    [[nodiscard]] PictureCapture &capture() { return capture_; }
    [[nodiscard]] bool hasEnded() const { return ended_; }

    static inline const QString AllNamesTakenText = QStringLiteral("All 1000 names are taken");
    // What the file name label says of a picture that cannot be taken.
    [[nodiscard]] static QString notTakenText(const QString &reason);

signals:
    // The program is to end now with this exit code (the windows are closed).
    void programEnded(int exitCode);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormLoad();
    void Timer1Timer();
    void ClipboardChanged();
    void Command1Click();
    void Command2Click();

    void runCaptureStep();
    void showInLabel3(const QString &text);
    void endProgram(int exitCode);
    void shutDown(int exitCode);

    QLabel Label1;
    QLabel Image1;
    QPushButton Command1;
    QPushButton Command2;
    QLabel Label2;
    QLabel Label3;
    QTimer Timer1;

    kit::Dialogs &dialogs_;
    PictureCapture capture_;
    Dialog *infoBox_ = nullptr;
    bool ended_ = false;
};

} // namespace glimmet
