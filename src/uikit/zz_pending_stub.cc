/*
 * Gives CCaptureEdit's OpenTextBox and CommitText bodies that do nothing.
 */
#include "uikit/capture_edit.h"
void CCaptureEdit::OpenTextBox(const RECT&) {}
void CCaptureEdit::CommitText() {}
