#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// What the Edit menu and the undo buttons ask of anything that keeps an undo history.
class BriskenUndoable {
public:
    virtual ~BriskenUndoable() = default;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
};

// A linear undo history of whole states, bounded by the number of steps undo can go back.
//
// The states sit in one list with a position. A state is pushed before each change; everything
// after the position (what redo would bring back) goes then, and the oldest states go while more
// than `maxSteps` are kept. Below the tip the state at the position is the one shown; undo and
// redo move the position and hand out the state to show. The history does not lock: its owner
// guards it together with the state it records.
//
// Two ways of stepping are offered. undo(makeCurrent)/redo() trust the state at the position to
// be the one shown, and ask for the shown state only at the tip, so that redo can come back to
// it. undoFrom(current)/redoFrom(current) record the shown state every time, for owners whose
// shown state may move between steps without being recorded.
//
// The history also remembers which position shows the state last saved (at first the state it
// was made with). Coming back to that position by undo or redo is coming back to the saved
// state; once that state is dropped (a change after undoing past it, the oldest states trimmed)
// no position is the saved one until the next save.
template <class State>
class BriskenUndoHistory {
public:
    explicit BriskenUndoHistory(std::size_t maxSteps)
        : maxSteps_(maxSteps)
    {
    }

    // Records `before`, the state before a change.
    void push(State before)
    {
        // `before` takes the place of the state shown, so a saved position at the shown one
        // stays; one in the redo steps goes with them.
        if (saved_ != kNone && saved_ > position_)
            saved_ = kNone;
        if (position_ < states_.size())
            states_.erase(states_.begin() + std::ptrdiff_t(position_), states_.end());
        states_.push_back(std::move(before));
        while (states_.size() > maxSteps_) {
            dropSavedAt(0);
            states_.erase(states_.begin());
        }
        position_ = states_.size();
        ++pushes_;
    }

    bool canUndo() const { return position_ > 0 && !states_.empty(); }
    bool canRedo() const { return !states_.empty() && position_ + 1 < states_.size(); }

    // The state to show after one step back, or null when there is none. `makeCurrent()` is
    // called only at the tip: the shown state is kept first so that redo can return to it.
    template <class MakeCurrent>
    const State* undo(MakeCurrent&& makeCurrent)
    {
        if (!canUndo())
            return nullptr;
        if (position_ == states_.size())
            states_.push_back(makeCurrent());
        --position_;
        return &states_[position_];
    }

    // The state to show after one step forward, or null when there is none.
    const State* redo()
    {
        if (!canRedo())
            return nullptr;
        ++position_;
        return &states_[position_];
    }

    // As undo and redo, with `current` recorded as the shown state in place of what the history
    // last handed out.
    const State* undoFrom(State current)
    {
        if (!canUndo())
            return nullptr;
        keepShown(std::move(current));
        --position_;
        return &states_[position_];
    }
    const State* redoFrom(State current)
    {
        if (!canRedo())
            return nullptr;
        keepShown(std::move(current));
        ++position_;
        return &states_[position_];
    }

    // The state undo or redo would hand out next, or null; and dropping that step unused.
    const State* nextUndo() const { return canUndo() ? &states_[position_ - 1] : nullptr; }
    const State* nextRedo() const { return canRedo() ? &states_[position_ + 1] : nullptr; }
    void dropNextUndo()
    {
        if (!canUndo())
            return;
        dropSavedAt(position_ - 1);
        states_.erase(states_.begin() + std::ptrdiff_t(position_ - 1));
        --position_;
    }
    void dropNextRedo()
    {
        if (!canRedo())
            return;
        dropSavedAt(position_ + 1);
        states_.erase(states_.begin() + std::ptrdiff_t(position_ + 1));
    }

    // The shown state stays shown: it remains the saved one when it was.
    void clear()
    {
        saved_ = isClean() ? 0 : kNone;
        states_.clear();
        position_ = 0;
    }

    // The shown state is the one just saved.
    void markClean() { saved_ = position_; }
    // The shown state is the one last saved, as far as this history knows.
    bool isClean() const { return saved_ == position_; }
    // How many states were ever pushed: a change to the count tells that a change was recorded.
    std::uint64_t pushCount() const { return pushes_; }

    // Every state kept, the shown one below the tip included.
    std::size_t count() const { return states_.size(); }
    const State& at(std::size_t index) const { return states_[index]; }
    // The number of steps undo can go back; count() at the tip.
    std::size_t position() const { return position_; }
    // Moves the position onto a kept state that is being shown again (or to the tip).
    void setPosition(std::size_t position) { position_ = position <= states_.size() ? position : states_.size(); }
    std::size_t maxSteps() const { return maxSteps_; }

private:
    static constexpr std::size_t kNone = std::size_t(-1);

    // The state at `index` goes; the saved position follows the states after it.
    void dropSavedAt(std::size_t index)
    {
        if (saved_ == kNone || saved_ < index)
            return;
        saved_ = saved_ == index ? kNone : saved_ - 1;
    }

    void keepShown(State current)
    {
        if (position_ == states_.size())
            states_.push_back(std::move(current));
        else
            states_[position_] = std::move(current);
    }

    std::vector<State> states_;
    std::size_t position_ = 0;
    std::size_t maxSteps_;
    std::size_t saved_ = 0;
    std::uint64_t pushes_ = 0;
};
