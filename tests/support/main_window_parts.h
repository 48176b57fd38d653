/*
 * These helpers find the main window's private controls by the object names in main_window_names,
 * for tests that act on the window as a user would. FindPart calls findChild with the name as
 * Latin-1. For each control the macro defines a lookup that takes a pointer and one that takes a
 * reference. Like findChild, each returns null when nothing of that type carries the name.
 */
#pragma once
// The main window's controls, found by the names they carry, for tests that type, click and
// look as a person does. The window itself keeps them private.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/ui/main_window.h"
#include "app/ui/main_window_names.h"
#include "conversation/ui/link_label.h"

namespace quillo::test {

template <typename Part>
Part* FindPart(const QObject* window, const char* name) {
    return window->findChild<Part*>(QString::fromLatin1(name));
}

// Each use defines two inline functions; the macro is undefined after the list so the name does
// not leak.
#define QUILLO_MAIN_WINDOW_PART(Function, Type, Name)                                              \
    inline Type* Function(const QObject* window) {                                                 \
        return FindPart<Type>(window, main_window_names::Name);                                    \
    }                                                                                              \
    inline Type* Function(const QObject& window) {                                                 \
        return Function(&window);                                                                  \
    }

QUILLO_MAIN_WINDOW_PART(EmailField, QLineEdit, kEmailField)
QUILLO_MAIN_WINDOW_PART(PasswordField, QLineEdit, kPasswordField)
QUILLO_MAIN_WINDOW_PART(RememberBox, QCheckBox, kRememberBox)
QUILLO_MAIN_WINDOW_PART(AutoSignInBox, QCheckBox, kAutoSignInBox)
QUILLO_MAIN_WINDOW_PART(SignInButton, QPushButton, kSignInButton)
QUILLO_MAIN_WINDOW_PART(CancelButton, QPushButton, kCancelButton)
QUILLO_MAIN_WINDOW_PART(SendMailLink, LinkLabel, kSendMailLink)
QUILLO_MAIN_WINDOW_PART(SendWallLink, LinkLabel, kSendWallLink)
QUILLO_MAIN_WINDOW_PART(SignOutCommand, QAction, kSignOutCommand)

#undef QUILLO_MAIN_WINDOW_PART

} // namespace quillo::test
