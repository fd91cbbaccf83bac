#pragma once

#include <atomic>

//==============================================================================
/**
    The flag that silences all sound. The Audio menu sets it on the message thread;
    both audio sources read it once at the start of every block and, while it is set,
    render silence and stop counting samples. A change need only be seen by some
    later block, so the flag is read and written without ordering.
*/
using MuteFlag = std::atomic<bool>;
