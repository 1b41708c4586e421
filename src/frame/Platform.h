#pragma once

namespace ovantu {

// True on the desktop systems this application runs on; computed once. No
// other kind of platform has behaviour of its own here.
bool isDesktop();

} // namespace ovantu
