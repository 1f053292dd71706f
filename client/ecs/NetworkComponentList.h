/*
 * Drives the generated code for the network context: each expansion passes its own macro as X and
 * picks what it needs from the row. Rows with ANY feed a listener system, which reads the changed
 * value and calls the objects registered in the matching listener row. NONE rows hold data or
 * requests that no listener system reports.
 */
#pragma once
// The network context's components, one row each, in index order (see TeenPattiComponentList.h).
#include "client/ecs/ComponentTypes.h"
#include "client/ecs/DestroyComponent.h"

// An ANY row needs its Any...Listener row in the same list: IntVar gives AnyIntVarEventSystem,
// which names AnyIntVarListenerComponent and its index, so dropping AnyIntVarListener stops the
// build. IntVar's two fields reach the listener as OnAnyIntVar(entity, name, value). ArrayVar and
// ObjectVar stand last, so their listener systems run after the other four.
#define NETWORK_COMPONENTS(X)                                                          \
  X(AnyDoubleVarListener, anyDoubleVarListener, LISTENER, NONE)                        \
  X(AnyIntVarListener, anyIntVarListener, LISTENER, NONE)                              \
  X(AnyLongVarListener, anyLongVarListener, LISTENER, NONE)                            \
  X(AnyPingPongCommandListener, anyPingPongCommandListener, LISTENER, NONE)            \
  X(AnyArrayVarListener, anyArrayVarListener, LISTENER, NONE)                          \
  X(AnyObjectVarListener, anyObjectVarListener, LISTENER, NONE)                        \
  X(Command, command, VALUE, NONE, (CommandType, value))                               \
  X(Connection, connection, UNIQUE, NONE, (ServerClientPtr, value))                    \
  X(ConnectionConfigs, connectionConfigs, UNIQUE, NONE, (ConnectionConfigsPtr, value)) \
  X(Destroy, destroy, SHARED_FLAG, NONE)                                               \
  X(DoubleVar, doubleVar, VALUE, ANY, (std::string, name), (double, value))            \
  X(IntVar, intVar, VALUE, ANY, (std::string, name), (int, value))                     \
  X(LeaveRoomCommand, leaveRoomCommand, FLAG, NONE)                                    \
  X(LongVar, longVar, VALUE, ANY, (std::string, name), (std::int64_t, value))          \
  X(ObjectMessage, objectMessage, VALUE, NONE, (ParamObjectPtr, value))                \
  X(PingPongCommand, pingPongCommand, VALUE, ANY, (int, Value))                        \
  X(RoomName, roomName, VALUE, NONE, (std::string, value))                             \
  X(ArrayVar, arrayVar, VALUE, ANY, (std::string, name), (ParamArrayPtr, value))       \
  X(ObjectVar, objectVar, VALUE, ANY, (std::string, key), (ParamObjectPtr, value))
