/*
 * Passes the message to the device services system, looked up at each call.
 */
#include "menus/Share.h"

#include "platform/device/DeviceServices.h"
#include "platform/engine/Engine.h"

void Share::ShareSimpleText() {
  engine().GetSystem<dl::DeviceServices>().Share(engine(), _body);
}
