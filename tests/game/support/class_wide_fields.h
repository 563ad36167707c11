#pragma once

// Puts the game's class-wide fields back to the values a fresh process starts with (done before
// every game test, and by tests that play a level twice in one process).
void resetClassWideFields();
