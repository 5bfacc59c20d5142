#pragma once
// Lengths of the columns that screens let the user type into (db/year.sql), so
// that an edit box holds no more than its column stores. A test compares them with the
// lengths the year database reports.

namespace parlo::columns {

inline constexpr int kSmsObjet = 255;              // sms.objet
inline constexpr int kSmsGroupIntitule = 255;      // sms_group.intitule
inline constexpr int kContactName = 255;           // contact.name
inline constexpr int kContactPhoneNumber = 50;     // contact.phone_number
inline constexpr int kContactEmailAddress = 255;   // contact.email_address
inline constexpr int kContactWhatsappNumber = 50;  // contact.whatsapp_number
inline constexpr int kContactAddress = 500;        // contact.address
inline constexpr int kCgroupName = 255;            // cgroup.name
inline constexpr int kCgroupDescription = 500;     // cgroup.description
inline constexpr int kParametreValeurText = 2000;  // parametres.valeur_text

struct TColumnLength {
    const char* Table;
    const char* Column;
    int Length;
};

inline constexpr TColumnLength kAll[] = {
    {"sms", "objet", kSmsObjet},
    {"sms_group", "intitule", kSmsGroupIntitule},
    {"contact", "name", kContactName},
    {"contact", "phone_number", kContactPhoneNumber},
    {"contact", "email_address", kContactEmailAddress},
    {"contact", "whatsapp_number", kContactWhatsappNumber},
    {"contact", "address", kContactAddress},
    {"cgroup", "name", kCgroupName},
    {"cgroup", "description", kCgroupDescription},
    {"parametres", "valeur_text", kParametreValeurText},
};

} // namespace parlo::columns
