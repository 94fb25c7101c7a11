#pragma once

#include "records/bulletin_file.h"

namespace testing_support {

/// Opens `bulletin` by name on a FIFO, as a run opens a device, then puts
/// `descriptor` in the FIFO's place, so that the bulletin writes to it as to
/// a device. The program opens its files by name only; this is how a test
/// hands it a sequenced-packet socket, which keeps each hand-over whole.
void openBulletinOn(Bulletin& bulletin, int descriptor);

}  // namespace testing_support
