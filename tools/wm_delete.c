/* Asks the window named DREDMOLE to close, as a window manager's close button does
 * (a WM_DELETE_WINDOW message). Used by tools/host_faults.sh. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>

/* Searches depth first, testing w before its children; a match ends the loop at each level above,
   and 0 means none was found. */
static Window Find(Display* d, Window w, const char* name) {
  char* title = NULL;
  if (XFetchName(d, w, &title) && title) {
    const int match = strcmp(title, name) == 0;
    XFree(title);
    if (match) return w;
  }
  Window root, parent, *children = NULL;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) found = Find(d, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

int main(void) {
  Display* d = XOpenDisplay(NULL);
  /* Exit status 2 means no display, 1 below means no window with that title. */
  if (!d) return 2;
  const Window w = Find(d, DefaultRootWindow(d), "DREDMOLE");
  if (!w) return 1;
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  /* Format 32 goes with data.l, whose items are C longs even where long has 64 bits. */
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  /* With an empty mask the event goes to the client that created w, whatever events it selected. */
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  return 0;
}
