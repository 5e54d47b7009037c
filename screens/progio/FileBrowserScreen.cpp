#include "screens/progio/FileBrowserScreen.h"

void CFileBrowserScreen::Leave() {}
void CFileBrowserScreen::NextControl() {}
void CFileBrowserScreen::RepeatDown() {}
void CFileBrowserScreen::RepeatUp() {}
void CFileBrowserScreen::Accept() {}
void CFileBrowserScreen::EditNameAlpha() {}
void CFileBrowserScreen::StepDown() {}
void CFileBrowserScreen::StepUp() {}
void CFileBrowserScreen::TypeNameKey(int key) { (void)key; }
