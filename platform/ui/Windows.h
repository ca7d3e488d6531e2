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
// parent's activation handler: a window refreshes what its child may have
// changed then, and not on Qt's activation event, which also comes after
// message boxes and other applications. Returns the dialog's result.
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

// The free text that every window and control carries (its Tag): the list
// and editor contract passes codes in it, and "*" guards an activation.
QString tag(const QObject* object);
void setTag(QObject* object, const QString& text);

// Twips (the forms' layout unit) to pixels: 15 twips a pixel.
constexpr int twips(int value) { return value / 15; }

}  // namespace gui

// Centres a window on the screen (a window larger than the screen gets a
// negative edge). alturaExtra, in pixels, places it as if it were that much
// taller: it then stands half of that above the centre. Here rather than in
// the shell so that the installer and the helpers place their windows the
// same way without the data layer.
void CentraForm(QWidget* janela, int alturaExtra = 0);
