#pragma once

#include "platform/stock/BaseSetLineDescriptorCommand.h"

/// Gives lines some properties of a model line. Each class below fills in its part of the model.
class CORVANE_API CopyLinePropertiesCommand : public BaseSetLineDescriptorCommand
{
public:
    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set linestyle"); }
    bool CanMerge(Kernel::Counted<Command const> later) const override;
    bool Merge(Kernel::Counted<Command const> later) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    CopyLinePropertiesCommand() = default;
    CopyLinePropertiesCommand(int mask, LineCommandOptions const& options, Kernel::Counted<Selection const> selection)
        : BaseSetLineDescriptorCommand(options, std::move(selection)), m_mask(mask)
    {}

    void ApplyToDescriptor(Kernel::Counted<Renderer::LineStyleDescriptor> descriptor, double scale) override;

    Kernel::Counted<Renderer::LineStyleDescriptor> m_model = Kernel::MakeCounted<Renderer::LineStyleDescriptor>();

private:
    int m_mask = Renderer::LineProperty::Style;
};

enum class LineEnd
{
    Front,
    Back,
};

/// Sets those properties of the pen that a Renderer::LineProperty mask names.
class CORVANE_API SetLineStyleCommand : public CopyLinePropertiesCommand
{
    CORVANE_SERIALISABLE(SetLineStyleCommand)

    SetLineStyleCommand(Kernel::Counted<Renderer::LineStyle const> style, int mask, LineCommandOptions const& options,
                        Kernel::Counted<Selection const> selection);

private:
    SetLineStyleCommand() = default;
};

/// Puts lines inside, outside or on their outlines.
class CORVANE_API SetLineAlignmentCommand : public CopyLinePropertiesCommand
{
    CORVANE_SERIALISABLE(SetLineAlignmentCommand)

    SetLineAlignmentCommand(Renderer::LineStyleDescriptor::StrokeAlignment alignment, LineCommandOptions const& options,
                            Kernel::Counted<Selection const> selection);

private:
    SetLineAlignmentCommand() = default;
};

/// Puts lines behind or in front of their fills.
class CORVANE_API SetDrawLineBehindFillCommand : public CopyLinePropertiesCommand
{
    CORVANE_SERIALISABLE(SetDrawLineBehindFillCommand)

    SetDrawLineBehindFillCommand(bool behind, LineCommandOptions const& options,
                                 Kernel::Counted<Selection const> selection);

private:
    SetDrawLineBehindFillCommand() = default;
};

/// Sets or removes the arrow head at one end.
class CORVANE_API SetStrokeArrowHeadsCommand : public CopyLinePropertiesCommand
{
    CORVANE_SERIALISABLE(SetStrokeArrowHeadsCommand)

    SetStrokeArrowHeadsCommand(LineEnd end, Renderer::LineStyleDescriptor::ArrowHead const& head,
                               LineCommandOptions const& options, Kernel::Counted<Selection const> selection);

private:
    SetStrokeArrowHeadsCommand() = default;
};

/// Puts arrow heads within or beyond the ends of their lines.
class CORVANE_API SetStrokeArrowHeadAlignmentCommand : public CopyLinePropertiesCommand
{
    CORVANE_SERIALISABLE(SetStrokeArrowHeadAlignmentCommand)

    SetStrokeArrowHeadAlignmentCommand(bool withinLine, LineCommandOptions const& options,
                                       Kernel::Counted<Selection const> selection);

private:
    SetStrokeArrowHeadAlignmentCommand() = default;
};

/// Resizes the arrow head at one end, whatever its shape.
class CORVANE_API SetStrokeArrowHeadScaleCommand : public CopyLinePropertiesCommand
{
    CORVANE_SERIALISABLE(SetStrokeArrowHeadScaleCommand)

    SetStrokeArrowHeadScaleCommand(LineEnd end, double scale, LineCommandOptions const& options,
                                   Kernel::Counted<Selection const> selection);

private:
    SetStrokeArrowHeadScaleCommand() = default;
};

/// Sets or removes the pressure profile.
class CORVANE_API SetLineStylePressureCommand : public CopyLinePropertiesCommand
{
    CORVANE_SERIALISABLE(SetLineStylePressureCommand)

    SetLineStylePressureCommand(Kernel::Counted<Geometry::CurveDbl const> profile, LineCommandOptions const& options,
                                Kernel::Counted<Selection const> selection);

private:
    SetLineStylePressureCommand() = default;
};
