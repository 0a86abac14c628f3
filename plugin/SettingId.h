#pragma once

// The keys of the plug-in's settings, as saved in the host state. The numbers are fixed: the
// Settings page stores some of them as combo box ids and item numbers.
enum class SettingId : int
{
    hideNonKelvo = 0,
    forwardSysExtoDAW = 1,
    pluginGUIsize = 2,
    windowWidth = 3,
    windowHeight = 4,
    bgColour = 5,
    screenShotColour = 6,
    defaultPath = 7,
    toolTips = 8,
    thruEnabled = 9,
    MIDIsendRate = 10,
    autoConnectKelvo = 11,
    liveScreenshot = 12,
    autoPageChange = 13,
    presetPatchNumber = 14
};

constexpr int numSettingIds = 15;

// The exact (case-sensitive) key text of a setting; null for a value outside the enum.
const char* getSettingKey (SettingId id) noexcept;
