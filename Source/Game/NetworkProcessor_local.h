// NetworkProcessor_local.h -- what the processor's source files share.
#pragma once

// The highest asteroid index or serial a message's byte can carry.
const int kNetLastIndex = 255;
