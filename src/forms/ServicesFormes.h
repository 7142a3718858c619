#pragma once
// The services of the skinned windows, created at start-up on the main thread before any of their
// windows, in this order: the symbol font, the simple-message handler (on a new handler stack),
// the skin and theme manager, the image cache, the wait-window factory maker, the taskbar notifications. Removed in reverse order.

void InstallerServicesFormes();
void DesinstallerServicesFormes();
