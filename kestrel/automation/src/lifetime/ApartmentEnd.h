#pragma once

namespace kestrel::automation {

// Makes the calling thread let go of its SQL object when its apartment ends (its last
// CoUninitialize), instead of at thread exit, where the loader lock is held and releasing is
// not allowed. Idempotent per thread and per apartment; a thread that starts a new apartment
// afterwards is watched again on its next request.
void EndSqlWithApartment();

}  // namespace kestrel::automation
