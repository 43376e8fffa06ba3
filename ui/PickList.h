#pragma once
// One column's pick list (Global_ID or Field_Pt_Name): most recent first.
// A confirmed value moves to the top (compared ignoring case) or is put
// there; only a refill replaces the list.
//
// A refill from a million records takes seconds of collation, so it can
// run on a thread of its own at idle priority while the grid is already
// in use: values confirmed meanwhile are put on top of the list when it
// arrives, and reading the list before then waits for it. The result is
// the list an immediate refill would have given. Whoever waits for the
// list (or cancels it) first lifts the thread to normal priority: on a busy
// machine an idle-priority thread would otherwise keep the window waiting
// for as long as others keep the processors busy.

#include "records/DistinctValues.h"

#include <QStringList>
#include <atomic>
#include <future>
#include <memory>

struct TFillThread;

class TPickList {
public:
    TPickList() = default;
    ~TPickList();
    TPickList(const TPickList&) = delete;
    TPickList& operator=(const TPickList&) = delete;

    void refill(const QStringList& values);
    // The distinct values of `texts` in collation order, made on another thread.
    void refillFrom(TColumnTexts texts);
    void confirm(const QString& value);
    // As confirm for each value in turn (the last one ends on top, each
    // spelled as last confirmed), in one pass over the list however many
    // there are, made when the list is next read.
    void confirmAll(const QStringList& values);
    // Waits for a refill on its way (with the wait cursor, where the GUI shows one).
    const QStringList& items() const;
    bool isFilling() const { return m_filling.valid(); }

private:
    void cancelFilling();
    void finishFilling() const;
    // Puts the values confirmed but not yet in the list on top of it.
    void mergeConfirmed() const;

    mutable QStringList m_items;
    mutable std::future<QStringList> m_filling;
    mutable QStringList m_confirmedWhileFilling; // not yet in m_items, in the order confirmed
    mutable std::shared_ptr<TFillThread> m_thread; // while a fill runs
};
