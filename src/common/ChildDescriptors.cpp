/*
 * Marks every descriptor from 3 up close-on-exec in one close_range call.
 */
#include "common/ChildDescriptors.h"

#include <unistd.h>

namespace pelmar {

void keepDescriptorsFromChild()
{
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
}

}  // namespace pelmar
