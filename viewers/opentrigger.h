// Buttons in the viewers that stand for File Open.
#pragma once

class QAbstractButton;

// Makes a click on button trigger the main window's "&Open..." action;
// nothing without a button, a browser application or its main window.
void connectToTrigger(QAbstractButton* button);
