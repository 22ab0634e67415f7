#pragma once
// The internal calls of the managed CrashReport class over the crash-report files.

void RegisterCrashReportBindings();
