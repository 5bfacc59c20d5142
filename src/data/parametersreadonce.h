#pragma once
// The parameters of a school year read once for a whole command (a generation, a login):
// while a ParametersReadOnce lives on a thread, the first parameter read there of a year
// loads every row of that year's parametres table in one statement, and the later reads
// of the same year are answered from them. A parameter written through TParametre::Update
// meanwhile drops what was read of its year. Scopes nest; the outermost one ends it.

namespace parlo {

class ParametersReadOnce {
public:
    ParametersReadOnce();
    ~ParametersReadOnce();
    ParametersReadOnce(const ParametersReadOnce&) = delete;
    ParametersReadOnce& operator=(const ParametersReadOnce&) = delete;

    // True while a scope lives on this thread.
    static bool Active();
};

} // namespace parlo
