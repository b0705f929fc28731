#pragma once
// Whether the developer tools are on in this run.
class DevSwitch {
  public:
    static bool on();
    static void set(bool on);

  private:
    struct State {
        bool on = false;
    };
};
