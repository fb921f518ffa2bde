#pragma once
// Optional dictionary capabilities are reached by name through the dictionary
// body (GetInterface), so a caller can ask any dictionary for them and cope
// with their absence. Names are compared byte for byte; the caller converts
// the answer with a checked dynamic_cast.
namespace pennaro {

class DictionaryInterface_ {
public:
    virtual ~DictionaryInterface_() = default;
};

inline constexpr const char kDictionaryLearningInterfaceName[] = "DictionaryLearningInterface";

// Learned values: single-precision numbers keyed by a (fine part of speech,
// paraphrase) pair, kept by their users between -1 and 1; -1 marks a
// translation the user switched off.
template <class FinePOS, class Paraphrase>
class DictionaryLearningInterface_ : public virtual DictionaryInterface_ {
public:
    virtual void ClearAll() = 0;
    // False (value untouched) when nothing is learned for the pair.
    virtual bool GetLearned(const FinePOS& finePOS, const Paraphrase& paraphrase,
                            float* value) = 0;
    virtual void Forget(const FinePOS& finePOS, const Paraphrase& paraphrase) = 0;
    virtual void SetLearned(const FinePOS& finePOS, const Paraphrase& paraphrase,
                            float value) = 0;
    virtual bool IsActive() = 0;
    virtual void AttachLearningFile(const char* path) = 0;
    // Whether another process holds the lock of the store the values are
    // written to, so that a change made now could not be written.
    virtual bool LockedElsewhere() { return false; }
};

// Told by a dictionary lookup that entries under longer keys beginning with
// the key may exist, so that the caller tries longer keys.
class MaybeAnyLongerCallback {
public:
    virtual void MaybeAnyLonger() = 0;

protected:
    ~MaybeAnyLongerCallback() = default;
};

}  // namespace pennaro
