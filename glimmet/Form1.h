#pragma once

#include "PictureCapture.h"

#include <QFileSystemWatcher>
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

    // Label2 names what Label3 shows: the file saved last, or why the
    // picture on the clipboard was not saved.
    static inline const QString FileNameCaption = QStringLiteral("File name:");
    static inline const QString NotSavedCaption = QStringLiteral("Not saved:");
    static inline const QString AllNamesTakenText = QStringLiteral("all 1000 names are taken");
    // The message of a failed write, one part a line.
    [[nodiscard]] static QString failedWriteText(const QString &fileName, const QString &reason);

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
    // While all names are taken, a step runs again when a name may be free.
    void waitForFreeName(bool waiting);
    void showSaved(const QString &fileName, const QImage &picture);
    void showInLabel3(const QString &caption, const QString &text);
    void endProgram(int exitCode);
    void shutDown(int exitCode);

    QLabel Label1;
    QLabel Image1;
    QPushButton Command1;
    QPushButton Command2;
    QLabel Label2;
    QLabel Label3;
    QTimer Timer1;

    CaptureSystem &system_;
    kit::Dialogs &dialogs_;
    PictureCapture capture_;
    QString folder_; // where the pictures go
    QFileSystemWatcher *folderWatch_ = nullptr;
    bool tickingForName_ = false; // Timer1 runs only to find a free name
    Dialog *infoBox_ = nullptr;
    bool ended_ = false;
};

} // namespace glimmet
