#pragma once
// Answers the program's modal windows as a person does, noting what each showed: a message
// box's text, another dialog's title. For the tests of tests/app/ui that drive the whole program.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace quillo::test {

class ModalAnswerer {
public:
    // Watches while owner lives.
    explicit ModalAnswerer(QObject* owner) {
        auto* watcher = new QTimer(owner);
        QObject::connect(watcher, &QTimer::timeout, [this] { answerOne(); });
        watcher->start(20);
    }

    // A question is answered Yes when this is true, otherwise No; a box with one button, OK.
    bool answerYes = false;
    // Runs for each modal window before it is answered (to look at its controls).
    std::function<void(QWidget*)> look;
    // The message boxes' texts and the other dialogs' titles, in the order they came up.
    QStringList seen;

private:
    void answerOne() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (look)
            look(modal);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.append(box->text());
            QAbstractButton* answer = box->button(answerYes ? QMessageBox::Yes : QMessageBox::No);
            if (answer)
                answer->click();
            else
                box->accept();
            return;
        }
        seen.append(modal->windowTitle());
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->isDefault()) {
                    button->click();
                    return;
                }
            }
            dialog->reject();
        }
    }
};

} // namespace quillo::test
