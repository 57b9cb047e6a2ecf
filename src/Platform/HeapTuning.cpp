#include "HeapTuning.h"

#include <QDebug>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace HeapTuning {

bool returnLargeBlocks()
{
#ifdef __GLIBC__
    // A fixed threshold also keeps the trim threshold at its default.
    if (mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes) == 1)
        return true;
    qDebug() << "HeapTuning: the allocator refused a large block threshold of" << kLargeBlockBytes;
    return false;
#else
    qDebug() << "HeapTuning: this C library has no large block threshold";
    return false;
#endif
}

} // namespace HeapTuning
