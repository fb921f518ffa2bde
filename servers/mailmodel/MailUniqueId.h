#pragma once
// Unique identifier of a mail object: the MD5 digest of a seed, as 32
// lower-case hex digits. The seed joins the time, the object's address, the
// process id and a process-wide counter, so that objects built one after the
// other at the same address in the same second (or in two processes) still
// get distinct identifiers.
#include <string>

namespace pennaro {

std::string MakeMailUniqueId(const void* mail);

}  // namespace pennaro
