#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/MessageListener.h"
#include "support/MapFixture.h"

namespace Dez {
class InputFieldGizmo;
}

// Each message with its parameters, as "name k=v k=v".
class ParamJournal : public RozAva::MessageListener {
public:
    void handleMessage(const std::string& name, RozAva::MessageSource*,
                       std::map<std::string, std::string>* params) override {
        std::string line = name;
        if (params) {
            for (const auto& entry : *params) line += " " + entry.first + "=" + entry.second;
        }
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// The map fixture with a name-field font (letters 'A', 'n', 'x', the comma
// and the blank) and the dialogs' strings.
class DialogFixture : public MapFixture {
protected:
    DialogFixture();
    ~DialogFixture() override;

    // Types each character into the field as keyboard key-downs.
    static void type(Dez::InputFieldGizmo* field, const std::wstring& text);

    ParamJournal journal;
};
