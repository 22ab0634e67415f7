#pragma once
// The script component's part of the object model's component rules, installed by the script
// component class's start-up and removed by its clean-up.

void InstallScriptComponentRules();
void RemoveScriptComponentRules();
