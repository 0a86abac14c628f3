#pragma once

// Outside an application the toolkit leaves X errors to its host, as a plug-in must; a program
// that puts a window on the display installs a handler so that the window-manager atoms a bare
// virtual display lacks don't end the run. (Kept apart: Xlib's names clash with JUCE's.)
void ignoreXErrors();
