// The three standard streams, made safe to use before anything else opens a descriptor.
#pragma once

namespace kurpo {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. A program started with one of
// them closed would otherwise hand that number to the next thing it opens: the display's socket
// would then become "stderr", and a line meant for the user would go into the X protocol stream.
void OpenClosedStandardStreams();

}  // namespace kurpo
