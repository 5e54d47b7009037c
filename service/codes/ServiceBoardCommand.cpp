#include "service/codes/ServiceBoardCommand.h"

#include "board/Slave.h"

void SendServiceBoardCommand(int number) {
  if (number < kFirstServiceBoardCommand || number > kLastServiceBoardCommand) return;
  // A board that does not take it in time logs the timeout itself; the service codes go on.
  GetSlave().SetCommand('S', number);
}
