#pragma once
// Building blocks of the school entity classes: the owned related object (an entity
// holds its level, section, language... and copies them with itself) and the items a
// combo-box loader puts into a list (text shown plus the entity carried by the item).

#include <QString>
#include <memory>
#include <vector>

namespace parlo {

// A related entity owned by its holder: released with it, deep-copied when the holder is
// copied, possibly absent.
template <class T>
class Owned {
public:
    Owned() = default;
    Owned(std::nullptr_t) {}
    Owned(std::unique_ptr<T> object)
        : m_object(std::move(object))
    {
    }
    Owned(const Owned& other)
        : m_object(other.m_object ? std::make_unique<T>(*other.m_object) : nullptr)
    {
    }
    Owned& operator=(const Owned& other)
    {
        if (this != &other)
            m_object = other.m_object ? std::make_unique<T>(*other.m_object) : nullptr;
        return *this;
    }
    Owned(Owned&&) noexcept = default;
    Owned& operator=(Owned&&) noexcept = default;

    T* get() const { return m_object.get(); }
    explicit operator bool() const { return m_object != nullptr; }

private:
    std::unique_ptr<T> m_object;
};

// One entry of a combo box: the text shown and the entity the item carries.
template <class T>
struct ComboItem {
    QString Text;
    std::shared_ptr<T> Object;
};

template <class T>
using ComboItems = std::vector<ComboItem<T>>;

} // namespace parlo
