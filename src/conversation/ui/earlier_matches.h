#pragma once
// EarlierMatches: the matches of a find bar that lie before its view's document, in text that is
// not in the view yet (the older part of a long chat log, which the log viewer reads in as the
// reader goes up). The find bar counts them before the view's own and, to go to one of them,
// has the text down to it put into the view first.
//
// Thread: the user-interface thread.

#include <QObject>
#include <QString>

namespace quillo {

class EarlierMatches : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Looks for words there, instead of what was looked for before; empty words find nothing.
    // What is found may come later, through changed().
    virtual void find(const QString& words) = 0;
    // The matches known there now.
    virtual int count() const = 0;
    // Puts the text into the view down to the last of its matches (the one nearest to the view's
    // text), or down to the first of them; false when it knows of none.
    virtual bool bringLast() = 0;
    virtual bool bringFirst() = 0;

signals:
    // count() changed: more was found, or some of the text went into the view.
    void changed();
};

} // namespace quillo
