#pragma once
// Everything the app remembers about the signed-in user between runs. One instance per
// process, owned by UserData. The password and the token are secrets: they are held here in
// memory but never written to User.dat; UserData keeps them in the credential store.

#include <optional>
#include <string>
#include <vector>

#include "engine/data/Fields.hpp"
#include "journal/Journal.hpp"
#include "map/ModuleAvailabilityData.hpp"
#include "meditation/Meditation.hpp"
#include "meditation/WordData.hpp"
#include "oracle/OracleAssessmentData.hpp"
#include "oracle/OracleSurveyData.hpp"
#include "painting/Painting.hpp"

struct User {
    std::string name;
    std::string email;
    std::string password;  // never stored in User.dat
    std::string token;     // never stored in User.dat
    bool isLoggedIn = false;
    std::string recentlyUnlockedModuleName;
    // Unlocks earned while `recentlyUnlockedModuleName` still waits for the map, oldest first:
    // the map sends (or queues) and announces each in turn, so none is lost.
    std::vector<std::string> pendingUnlockedModules;
    std::vector<std::string> quotes_List = DefaultQuotes();
    WordData wordData;
    std::optional<ModuleAvailabilityData> modulesData;
    std::optional<OracleSurveyData> oracleSurveyData;
    std::optional<OracleAssessmentData> oracleAssessmentData;
    Meditation meditation;
    Painting painting;
    Journal journal;

    static std::vector<std::string> DefaultQuotes() {
        return {"Do what you love. Oracle will be back.",
                "Wherever life plants you, bloom with grace.",
                "Your only limit is your mind.",
                "Success is a journey not a destination.",
                "Grow through what you go through.",
                "Limit your \"ALWAYS\" and your \"NEVERS\"."};
    }

    // The stored members: all but the password and the token.
    WISP_FIELDS(name, email, isLoggedIn, recentlyUnlockedModuleName, pendingUnlockedModules, quotes_List, wordData,
                modulesData, oracleSurveyData, oracleAssessmentData, meditation, painting, journal)
};
