#pragma once
#include "client/table_ui/BasePanel.h"

// Another player asks the local player for a side show: accept or reject.
class SideShowPanel final : public BasePanel {};
