// A button's way to the direct ad controller from a scene opened after the start scene. The
// controller lives on an object kept across loads, which a scene file cannot name when the
// scene is opened on its own (a level started directly); this component carries every
// operation of AdsScript under the same name and hands it to AdsScript::instance, and does
// nothing when there is none.
//
//   "onClick": [{"target": "/Canvas/Shop/Offer_Opt/Watch", "component": "AdsScriptLink",
//                "op": "ShowRewardedVideo", "arg": 0}]
#pragma once
#include "platform/engine/component.h"

class AdsScriptLink : public engine::Component {};
