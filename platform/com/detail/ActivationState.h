#pragma once
// Shared between the apartment and class-object parts of activation.
namespace pennaro::detail {

// Revokes the class objects registered from the calling thread's
// single-threaded apartment, or (multiThreaded) those of the multithreaded one.
void RevokeClassObjectsOfApartment(bool multiThreaded);

}  // namespace pennaro::detail
