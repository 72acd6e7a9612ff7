#include "platform/document/CorvaneController.h"

CorvaneController& CorvaneController::GetInstance()
{
    static CorvaneController instance;
    return instance;
}
