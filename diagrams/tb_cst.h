/*
 * Compile-time integers with no state behind them. The values are distinct but leave gaps (0, then
 * 2 to 5, then 11), so code can switch on them but cannot loop over them or index a table densely.
 */
#pragma once

// The tool codes the tool bars hand to their drawing area's set_tool.
class TB_CST {
public:
    static constexpr int pen_tool_code = 0;
    static constexpr int o_type_tool_code = 2;
    static constexpr int dependency_tool_code = 3;
    static constexpr int inheritance_tool_code = 4;
    static constexpr int comment_tool_code = 5;
    static constexpr int add_method_tool_code = 11;
    static constexpr int switch_tool_code = 15;
    static constexpr int alias_tool_code = 16;
    static constexpr int check_methods_tool_code = 17;
    static constexpr int delete_tool_code = 20;
    static constexpr int state_tool_code = 50;
    static constexpr int initial_state_tool_code = 51;
    static constexpr int final_state_tool_code = 52;
    static constexpr int transition_tool_code = 53;
};
