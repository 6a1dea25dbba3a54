#pragma once
#include <array>

namespace ch {

// What the front end shows that is configuration rather than rules: the version, the social
// pages the menus open and the names of the credits.
struct MenuConfig {
    const char* version = "v 1.17";
    const char* facebookPage = "https://crownhex.example/community/friends";
    const char* twitterPage = "https://crownhex.example/community/news";
    const char* vkontaktePage = "https://crownhex.example/community/ru";
};

struct CreditsConfig {
    const char* studio = "Kestwhal Studio";
    const char* programming = "Ilsa Marrow";
    const char* art = "Teodor Vane";
    const char* music = "Brannoc Hale";
    // The localization: the first line follows its label, three more lines under it.
    std::array<const char*, 4> localization = {
        "Lotte Brandwijk, Jonas Feldmaier",
        "Olha Savchuk, Arseny Volkov, Rafael Quintela",
        "Inés Cardoso, Mirela Dantas, Min-seo Hwang",
        "Wen-li Kao, Maartje Oudeman, Pedro Vasconcelos",
    };
};

}  // namespace ch
