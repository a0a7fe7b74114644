import { renderHook, waitFor } from "@testing-library/react";
import { useSilentUpdateCheck } from "./useSilentUpdateCheck";

const services = vi.hoisted(() => ({ updater: { check: vi.fn() } }));
vi.mock("../platform/backend", () => services);

describe("useSilentUpdateCheck", () => {
  beforeEach(() => vi.resetAllMocks());

  it("reports a found release once", async () => {
    services.updater.check.mockResolvedValue({ rid: 1, version: "2.0.0" });
    const onFound = vi.fn();
    const { rerender } = renderHook(() => useSilentUpdateCheck(onFound));
    rerender();
    await waitFor(() => expect(onFound).toHaveBeenCalledTimes(1));
    expect(services.updater.check).toHaveBeenCalledTimes(1);
  });

  it("stays silent when up to date or failing, logging the failure", async () => {
    const onFound = vi.fn();
    services.updater.check.mockResolvedValue(null);
    renderHook(() => useSilentUpdateCheck(onFound));
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    services.updater.check.mockRejectedValue(new Error("offline"));
    renderHook(() => useSilentUpdateCheck(onFound));
    await waitFor(() => expect(error).toHaveBeenCalledWith("Update check failed:", expect.any(Error)));
    expect(onFound).not.toHaveBeenCalled();
  });
});
