#pragma once
// zuntool's sub-commands. Each takes the arguments after its own name and returns the exit
// status: 0 on success, 1 when the input is bad (with a message naming the file and place),
// 2 for a usage error.

using ToolCommand = int (*)(int argc, char** argv);
int runPakCommand(int argc, char** argv);      // pak_command.cpp
int runKvpCommand(int argc, char** argv);      // kvp_command.cpp
int runTextureCommand(int argc, char** argv);  // texture_command.cpp
int runSceneCommand(int argc, char** argv);    // scene_command.cpp
int runCheckCommand(int argc, char** argv);    // check_command.cpp
