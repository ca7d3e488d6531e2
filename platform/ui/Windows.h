// Window helpers shared by every window of the program.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;
class QDialog;
class QLineEdit;

namespace gui {

// The mouse pointer: the hourglass is one state, not a stack.
void setHourglass();
void setDefaultPointer();
bool hourglassShown();

// Shows a child window modally (exec) and, when it has closed, runs the
// parent's activation handler; that is how the parent's Activate event of the
// original windows is reproduced. Returns the dialog's result.
int showModal(QDialog* child, const std::function<void()>& parentActivate = {});

// Enter moves on as Tab does; with swallowApostrophe the ' key is dropped.
// Install once per window; the filter belongs to the window.
void installEnterAsTab(QWidget* window, bool swallowApostrophe = true);

// Limits what the user types in a box to maxLength characters without cutting
// a longer text that the code puts there (the user can still shorten it).
void limitTypedLength(QLineEdit* box, int maxLength);

// The system shell's "open" for a document path or a web address; the result
// is not examined. Tests can intercept the calls.
void shellOpen(const QString& pathOrUrl);
void setShellOpenHandler(std::function<void(const QString&)> handler);

// Twips (the original's unit) to pixels: 15 twips a pixel.
constexpr int twips(int value) { return value / 15; }

}  // namespace gui
