#pragma once

#include "tests/support/ScratchDir.h"

// A fresh folder under the system's temporary folder, removed with everything in it.
class DspTempDir : public testsupport::ScratchDir
{
public:
    DspTempDir() : ScratchDir("dsp_test_") {}
};
