# The room server two game machines play through. Its decisions are plain C++ (kurpo_relay_core:
# the table of rooms, the room codes, the envelope the game's client includes, the command line);
# the server on Boost.Beast and Asio is a library of its own, so that the game can run it in its
# own process, and kurpo-relay is that server as a program.
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED)

kurpo_layer(kurpo_relay_core STATIC
  relay/command_line.cpp
  relay/origins.cpp
  relay/room_code.cpp
  relay/rooms.cpp)
kurpo_include_root(kurpo_relay_core relay/command_line.h relay/envelope.h relay/origins.h relay/outbox.h
                                    relay/room_code.h
                                    relay/rooms.h)
target_link_libraries(kurpo_relay_core PUBLIC kurpo_base)

kurpo_layer(kurpo_relay_server STATIC relay/server/hosted_relay.cpp relay/server/relay_server.cpp)
kurpo_include_root(kurpo_relay_server relay/server/hosted_relay.h
                                      relay/server/relay_server.h)
target_link_libraries(kurpo_relay_server PUBLIC kurpo_relay_core PRIVATE Boost::headers
                                                Threads::Threads)

add_executable(kurpo-relay relay/server/main.cpp)
target_compile_options(kurpo-relay PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo-relay PRIVATE kurpo_relay_server Boost::headers Threads::Threads)

# The game that hosts a game for two runs the server in its own process, on a thread of the
# server's own.
target_link_libraries(kurpo PRIVATE kurpo_relay_server)
